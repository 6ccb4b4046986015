// Where the fields of a PE file (a 64-bit Windows executable) lie: the one
// table of offsets for every reader of those headers, here below both the
// Windows platform (which reads the linked base) and the line information
// (which finds the debugging sections). Offsets count from the start of the
// structure they belong to; all fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::pe {

// The DOS header at the start of the file.
inline constexpr std::size_t dos_header_size = 64;
inline constexpr std::uint16_t dos_magic = 0x5A4D;         // "MZ"
inline constexpr std::size_t dos_pe_header_offset = 0x3C;  // u32: where the PE header lies

// The PE header: the signature, then the file header.
inline constexpr std::size_t pe_header_size = 24;
inline constexpr std::uint32_t pe_magic = 0x4550;           // "PE\0\0"
inline constexpr std::size_t pe_section_count = 6;          // u16
inline constexpr std::size_t pe_symbol_table = 12;          // u32: file offset, 0 for none
inline constexpr std::size_t pe_symbol_count = 16;          // u32
inline constexpr std::size_t pe_optional_header_size = 20;  // u16

// The optional header, right after the PE header.
inline constexpr std::size_t optional_magic = 0;  // u16
inline constexpr std::uint16_t pe32_plus_magic = 0x20B;
inline constexpr std::size_t optional_image_base = 24;  // u64 in a PE32+ file

// Each entry of the section table, which follows the optional header.
inline constexpr std::size_t section_header_size = 40;
inline constexpr std::size_t section_name_size = 8;     // at 0; "/" and a decimal offset for a long name
inline constexpr std::size_t section_memory_size = 8;   // u32
inline constexpr std::size_t section_file_size = 16;    // u32, rounded up to the file alignment
inline constexpr std::size_t section_file_offset = 20;  // u32, 0 for none

// The symbol table's entries; the string table follows them.
inline constexpr std::size_t symbol_size = 18;

}  // namespace console::pe
