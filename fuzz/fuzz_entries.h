#pragma once
// One entry per hostile-input format. libFuzzer drives them; the corpus
// replay test runs each seed through them on every build. An entry aborts
// when the code under it breaks one of its promises.
#include <cstddef>
#include <cstdint>

namespace temperix::fuzz {

// The bytes as FILE.PRF, then every record-file operation on them, saved
// through a replacement and in place, there with the bytes as the lock's
// journal too.
void record_file(const std::uint8_t* data, std::size_t size);
// The bytes as a document: loaded, decoded, every page split and its first
// screenful of lines printed.
void document(const std::uint8_t* data, std::size_t size);
// Byte 0 the topic, byte 1 the length of HELP.INX, then HELP.INX and the rest
// as HELP.TXT; the help window opens on them and scrolls.
void help(const std::uint8_t* data, std::size_t size);
// Byte 0 how the rest arrives (pieces of 1 to 16 bytes, with or without the
// Esc silence between them); the rest as bytes from the terminal.
void key_decoder(const std::uint8_t* data, std::size_t size);
// Byte 0 the length of PRINTER.INT (0 to 9), then PRINTER.INT, a control
// byte (paper for how many sheets, an Esc, a printer out of paper), and the
// rest as the profile printed.
void printing(const std::uint8_t* data, std::size_t size);
// The bytes as FILE.PRF, their last eight also the record browser's keys;
// a picked record's strength graph is drawn.
void record_view(const std::uint8_t* data, std::size_t size);
// The bytes as the line mode's standard input (bit 0 of byte 0: read as
// UTF-8); it runs on them to their end, writing text alone.
void lines(const std::uint8_t* data, std::size_t size);
// Byte 0 the length of a directory path (up to 63) taken from the bytes
// after it, the rest as FILE.PRF: its records exported as CSV and JSON and
// summarised, and the path shown as the command line's messages show it.
void record_export(const std::uint8_t* data, std::size_t size);
// The bytes as a file handed in to a counsellor's box.
void hand_in(const std::uint8_t* data, std::size_t size);
// The bytes as a file to import, CSV or JSON.
void import(const std::uint8_t* data, std::size_t size);

}  // namespace temperix::fuzz
