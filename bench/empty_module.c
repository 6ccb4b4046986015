/* The empty WebAssembly module of the short-run figure: the C library's
   start and an immediate return, run by the same host as the programs. */
int main(void) { return 0; }
