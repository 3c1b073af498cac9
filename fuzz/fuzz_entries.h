#pragma once
// One entry per hostile-input format. libFuzzer drives them; the corpus
// replay test runs each seed through them on every build. An entry aborts
// when the code under it breaks one of its promises.
#include <cstddef>
#include <cstdint>

namespace temperix::fuzz {

// The bytes as FILE.PRF, then every record-file operation on them.
void record_file(const std::uint8_t* data, std::size_t size);
// The bytes as a document: loaded, decoded, every page split and its first
// screenful of lines printed.
void document(const std::uint8_t* data, std::size_t size);
// Byte 0 the topic, byte 1 the length of HELP.INX, then HELP.INX and the rest
// as HELP.TXT; the help window opens on them and scrolls.
void help(const std::uint8_t* data, std::size_t size);

}  // namespace temperix::fuzz
