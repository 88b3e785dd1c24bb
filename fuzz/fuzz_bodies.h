#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The checks that the fuzz targets run on one input, shared with the plain test suite, which runs
// every seed and every input that once failed through them. Each returns what went wrong, or an
// empty text when the input was handled soundly (refusing a damaged file is sound).
namespace qvfuzz {

// A saved game's header alone, as the load menu reads it for its preview.
std::string save_header(const std::uint8_t* data, std::size_t size);
// A whole saved game: read, rebuilt into a match within a bounded number of frames, saved again,
// and the new file read back.
std::string save_game(const std::uint8_t* data, std::size_t size);
// The settings file: loaded, saved, loaded again and saved again; both saves must agree.
std::string settings(const std::uint8_t* data, std::size_t size);
// A translation table: read, every key looked up and formatted; the input as a format text too.
std::string translation(const std::uint8_t* data, std::size_t size);

// The folder for the inputs' files: made once per process.
const std::string& scratch_folder();

}  // namespace qvfuzz
