/*
 * Drives the reading and writing of binary files by platform::File on real files in temporary
 * folders. A writer fills a hidden temporary file beside the target, and closing without an error
 * puts it in the target's place, so many tests compare the target's bytes and the folder's listing
 * before and after. The first error stays with a File and comes back from close. Limits on file
 * size force failing writes, and forked processes supply ended process ids and a second writer for
 * the clean-up of left-over temporary files.
 */
#include "platform/io/file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/io/dir.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using platform::File;

// Reads through a standard stream, so the check does not depend on the class under test. A file
// that cannot be opened gives an empty vector.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Names starting with a dot are listed as well, which is what lets the tests notice a temporary
// file left behind. A failed listing is not reported here, but its empty result does not match the
// expected names.
std::vector<std::string> folder_names(const std::filesystem::path& folder) {
  std::vector<platform::DirEntry> entries;
  platform::list_dir(folder, entries);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

using qvtest::FileSizeLimit;

TEST(File, EveryWidthAndStringRoundTrips) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "data.bin";
  const std::vector<std::uint8_t> buffer{0, 1, 254, 255};
  const std::vector<double> reals{0.0, -0.0, 1.5, -1e300, std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity()};
  // 70000 bytes is more than a 16-bit count can hold, so this text needs the wider length field.
  const std::vector<std::string> texts{"", "plain", "Zoë – 日本語 🚀", std::string(70000, 'x')};
  {
    File out(path, File::WRITE);
    ASSERT_TRUE(out.is_open());
    for (std::uint8_t v : {0, 0x7f, 0xff}) out.store_8(v);
    for (std::uint16_t v : {0, 0x1234, 0xffff}) out.store_16(v);
    for (std::uint32_t v : {0u, 0x12345678u, 0xffffffffu}) out.store_32(v);
    for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{0x0123456789abcdef}, ~std::uint64_t{0}}) out.store_64(v);
    for (double v : reals) out.store_double(v);
    // NaN is written apart from the other reals since it is checked with isnan, not for the same
    // bits.
    out.store_double(std::numeric_limits<double>::quiet_NaN());
    for (const auto& t : texts) out.store_string(t);
    out.store_buffer(buffer);
    EXPECT_EQ(out.get_error(), platform::OK);
    EXPECT_EQ(out.close(), platform::OK);
  }
  File in(path, File::READ);
  ASSERT_TRUE(in.is_open());
  for (std::uint8_t v : {0, 0x7f, 0xff}) EXPECT_EQ(in.get_8(), v);
  for (std::uint16_t v : {0, 0x1234, 0xffff}) EXPECT_EQ(in.get_16(), v);
  for (std::uint32_t v : {0u, 0x12345678u, 0xffffffffu}) EXPECT_EQ(in.get_32(), v);
  for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{0x0123456789abcdef}, ~std::uint64_t{0}}) EXPECT_EQ(in.get_64(), v);
  // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
  for (double v : reals) EXPECT_EQ(std::bit_cast<std::uint64_t>(in.get_double()), std::bit_cast<std::uint64_t>(v));
  EXPECT_TRUE(std::isnan(in.get_double()));
  for (const auto& t : texts) EXPECT_EQ(in.get_string(), t);
  EXPECT_EQ(in.get_buffer(buffer.size()), buffer);
  EXPECT_EQ(in.get_error(), platform::OK);
  EXPECT_EQ(in.get_position(), in.get_length());
  // Reading exactly up to the end is not end of file; that state needs a read that asks for more
  // than is left.
  EXPECT_FALSE(in.eof_reached());
}

TEST(File, StoresLittleEndianAtFixedWidths) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "le.bin";
  File out(path, File::WRITE);
  out.store_16(0x0102);
  out.store_32(0x03040506);
  out.store_64(0x0708090a0b0c0d0e);
  out.store_double(1.0);
  out.store_string("hé");
  ASSERT_EQ(out.close(), platform::OK);
  // The double 1.0 is 0x3ff0000000000000, hence six zero bytes before f0 3f. The string's count is
  // 32 bits wide and counts bytes, not characters: "hé" has 3, and no terminator follows.
  const std::vector<std::uint8_t> expected{0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0e, 0x0d, 0x0c, 0x0b, 0x0a,
                                           0x09, 0x08, 0x07, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f,
                                           3, 0, 0, 0, 'h', 0xc3, 0xa9};
  EXPECT_EQ(read_bytes(path), expected);
}

TEST(File, ReadsPastTheEndGiveEndOfFileAndZeros) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "short.bin";
  write_bytes(path, {1, 2, 3});
  struct Case {
    const char* what;
    std::function<bool(File&)> readGivesZero;
  };
  // A value cut short is given as zero, not made up from the bytes that are there: after the first
  // 16 bits one byte is left, and the second read still gives 0. The buffer is different and comes
  // back with the 3 bytes that exist. The string fails already at its 4-byte count.
  const std::vector<Case> cases{
      {"16 bits after 2 bytes", [](File& f) { f.get_16(); return f.get_16() == 0; }},
      {"32 bits", [](File& f) { return f.get_32() == 0; }},
      {"64 bits", [](File& f) { return f.get_64() == 0; }},
      {"double", [](File& f) { return f.get_double() == 0.0; }},
      {"string longer than the file", [](File& f) { return f.get_string().empty(); }},
      {"buffer longer than the file", [](File& f) { return f.get_buffer(10).size() == 3; }},
      {"seek past the end", [](File& f) { f.seek(100); return f.get_8() == 0; }},
      {"seek beyond any file's length", [](File& f) { f.seek(~std::uint64_t{0}); return f.get_8() == 0; }},
  };
  for (const Case& c : cases) {
    File in(path, File::READ);
    EXPECT_TRUE(c.readGivesZero(in)) << c.what;
    EXPECT_EQ(in.get_error(), platform::ERR_FILE_EOF) << c.what;
    EXPECT_TRUE(in.eof_reached()) << c.what;
    // The first error stays, and later reads give zeros.
    in.seek(0);
    // The first byte of the file is 1, so a 0 shows that the read was refused although the
    // position is valid again.
    EXPECT_EQ(in.get_8(), 0) << c.what;
    EXPECT_EQ(in.get_error(), platform::ERR_FILE_EOF) << c.what;
  }
}

TEST(File, DamagedStringCountDoesNotAllocateOrCrash) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "count.bin";
  // The count claims 4294967295 bytes while 2 follow. It has to be held against what is left in
  // the file before memory is set aside for it.
  write_bytes(path, {0xff, 0xff, 0xff, 0xff, 'a', 'b'});
  File in(path, File::READ);
  EXPECT_EQ(in.get_string(), "");
  EXPECT_EQ(in.get_error(), platform::ERR_FILE_EOF);
}

TEST(File, SeekAndPatchWhileWriting) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "patch.bin";
  File out(path, File::WRITE);
  // Reserves 8 bytes for an offset that is known later. After the 4 bytes that follow, the end is
  // at 12, and that number is patched in.
  out.store_64(0);
  out.store_32(0xaabbccdd);
  EXPECT_EQ(out.get_position(), 12u);
  EXPECT_EQ(out.get_length(), 12u);
  out.seek(0);
  out.store_64(12);
  EXPECT_EQ(out.get_position(), 8u);
  out.seek_end();
  out.store_8(7);
  EXPECT_EQ(out.get_length(), 13u);
  // Position 20 is past the length of 13. Writing one byte there makes the length 21 and leaves a
  // gap of 7 bytes, from 13 to 19.
  out.seek(20);
  out.store_8(9);
  EXPECT_EQ(out.get_length(), 21u);
  ASSERT_EQ(out.close(), platform::OK);

  File in(path, File::READ);
  EXPECT_EQ(in.get_length(), 21u);
  const std::uint64_t patched = in.get_64();
  EXPECT_EQ(patched, 12u);
  // Follows the patched offset as a reader of such a file would; byte 12 is the 7 stored after
  // seek_end.
  in.seek(patched);
  EXPECT_EQ(in.get_8(), 7);
  in.seek(8);
  EXPECT_EQ(in.get_32(), 0xaabbccddu);
  in.seek(13);
  EXPECT_EQ(in.get_buffer(7), std::vector<std::uint8_t>(7, 0));  // the gap reads as zeros
  EXPECT_EQ(in.get_8(), 9);
  EXPECT_EQ(in.get_error(), platform::OK);
}

TEST(File, TargetIsReplacedOnlyWhenClosed) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "target.bin";
  write_bytes(path, {'o', 'l', 'd'});
  File out(path, File::WRITE);
  out.store_raw_string("new contents");
  // Until close the new bytes are in the temporary file, so a reader of the target still sees the
  // old contents.
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  ASSERT_EQ(out.close(), platform::OK);
  // "new contents" is 12 bytes long, so the raw string was stored without a count in front.
  EXPECT_EQ(read_bytes(path).size(), 12u);
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"target.bin"});
}

TEST(File, ADiscardedWriteLeavesTheTargetAndNoTemporaryFile) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "target.bin";
  write_bytes(path, {'o', 'l', 'd'});
  File out(path, File::WRITE);
  out.store_raw_string("half a file");
  out.discard();
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"target.bin"});
}

// The File is a temporary without a name, so its destructor runs at the end of the statement and
// has to finish the write as close would.
TEST(File, DestroyingAWrittenFileClosesIt) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "scoped.bin";
  { File(path, File::WRITE).store_16(0x4142); }
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{0x42, 0x41}));
}

TEST(File, FailedWriteReportsAnErrorAndKeepsThePreviousFile) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "keep.bin";
  write_bytes(path, {'o', 'l', 'd'});
  platform::Error result = platform::OK;
  {
    // Declared before the File and so destroyed after it: the limit of 64 bytes still holds while
    // the file is closed. The loop below tries to write 4000 bytes.
    FileSizeLimit limit(64);
    File out(path, File::WRITE);
    ASSERT_TRUE(out.is_open());
    for (int i = 0; i < 1000; ++i) out.store_32(static_cast<std::uint32_t>(i));
    // Stores return no result to check and may just fill a buffer, so the failure is taken from
    // close. The destructor could not report it.
    result = out.close();
  }
  EXPECT_EQ(result, platform::ERR_FILE_CANT_WRITE);
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"keep.bin"});
}

// A disk that fills up while a file is patched: moving back to a reserved field writes out what
// was buffered, and that is where the write fails.
TEST(File, ADiskFullAtASeekIsAWriteFailure) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "patched.bin";
  write_bytes(path, {'o', 'l', 'd'});
  struct Case {
    const char* what;
    // The last case asks for a position that is impossible in itself, yet the failed write of the
    // buffered bytes has to be the error that is reported.
    std::function<void(File&)> move;
  } cases[] = {
      {"back to a reserved field", [](File& f) { f.seek(0); }},
      {"to the end", [](File& f) { f.seek_end(); }},
      {"beyond any file's length", [](File& f) { f.seek(~std::uint64_t{0}); }},
  };
  for (const Case& c : cases) {
    platform::Error atSeek = platform::OK;
    platform::Error closed = platform::OK;
    {
      // The 8 reserved bytes and 250 numbers of 4 bytes make 1008 bytes, well over the limit of
      // 100.
      FileSizeLimit limit(100);
      File out(path, File::WRITE);
      ASSERT_TRUE(out.is_open()) << c.what;
      out.store_64(0);
      for (int i = 0; i < 250; ++i) out.store_32(static_cast<std::uint32_t>(i));
      c.move(out);
      // Taken before the next store, to show that the move itself records the failure and does not
      // leave it for close to find.
      atSeek = out.get_error();
      // The patch that would follow in real use. It must neither clear the error nor let the
      // damaged file replace the target.
      out.store_64(1000);
      closed = out.close();
    }
    EXPECT_EQ(atSeek, platform::ERR_FILE_CANT_WRITE) << c.what;
    EXPECT_EQ(closed, platform::ERR_FILE_CANT_WRITE) << c.what;
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << c.what;
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"patched.bin"}) << c.what;
  }
}

// Opens `path` for reading on a thread of its own and gives the open file's error; a FIFO whose
// open has not come back after a long while is let go by opening its other end, and the open is
// reported as having waited.
struct TimedOpen {
  bool waited = false;
  platform::Error error = platform::OK;
};
TimedOpen open_for_reading(const std::filesystem::path& path) {
  std::promise<platform::Error> result;
  std::future<platform::Error> done = result.get_future();
  // The open runs on its own thread because a blocked open cannot be given a time limit from
  // within, and it would hang the whole test run.
  std::thread opener([&] { result.set_value(File(path, File::READ).get_error()); });
  TimedOpen out;
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    out.waited = true;
    // Opening the write end lets a reader that is blocked in open continue. O_NONBLOCK keeps this
    // call from waiting in turn if no reader is there.
    const int unblock = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    done.wait();
    // The write end is held until the reader is through its open, and closed after that.
    if (unblock >= 0) ::close(unblock);
  }
  // The thread must be joined before it goes out of scope, or its destructor would end the
  // program.
  opener.join();
  out.error = done.get();
  return out;
}

TEST(File, AnythingButARegularFileIsRefusedAtOnce) {
  qvtest::TempDir dir;
  const auto fifo = dir.path() / "pipe.qvsav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto dead = dir.path() / "dead.qvsav";
  std::filesystem::create_symlink(dir.path() / "missing", dead);
  // Opening a FIFO without a writer normally blocks, and /dev/zero never ends, so both have to be
  // turned down by their kind. The dead link counts as not found because what it points to is
  // missing.
  const std::vector<std::pair<std::filesystem::path, platform::Error>> cases{
      {fifo, platform::ERR_FILE_CANT_OPEN},
      {"/dev/zero", platform::ERR_FILE_CANT_OPEN},
      {dir.path(), platform::ERR_FILE_CANT_OPEN},
      {dead, platform::ERR_FILE_NOT_FOUND},
  };
  for (const auto& [path, error] : cases) {
    const TimedOpen opened = open_for_reading(path);
    EXPECT_FALSE(opened.waited) << path << ": the open waited for a writer";
    EXPECT_EQ(opened.error, error) << path;
  }
  // Nor is one written over: the FIFO stays a FIFO, and nothing is left beside it.
  File out(fifo, File::WRITE);
  EXPECT_EQ(out.get_error(), platform::ERR_FILE_CANT_OPEN);
  EXPECT_EQ(out.close(), platform::ERR_FILE_CANT_OPEN);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Counts the entries themselves without following links, so the dead link is one of the two and
  // the FIFO the other.
  const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 2);
}

TEST(File, OpeningFailuresGiveCodes) {
  qvtest::TempDir dir;
  const auto plain = dir.path() / "plain";
  write_bytes(plain, {1});
  struct Case {
    std::filesystem::path path;
    File::Mode mode;
    platform::Error error;
  };
  // A regular file in the place of a folder is a bad path, while a folder that does not exist is
  // reported as not found, also for writing: missing parents are not created.
  const std::vector<Case> cases{
      {dir.path() / "missing.bin", File::READ, platform::ERR_FILE_NOT_FOUND},
      {dir.path(), File::READ, platform::ERR_FILE_CANT_OPEN},
      {dir.path(), File::WRITE, platform::ERR_FILE_CANT_OPEN},
      {plain / "child.bin", File::READ, platform::ERR_FILE_BAD_PATH},
      {plain / "child.bin", File::WRITE, platform::ERR_FILE_BAD_PATH},
      {dir.path() / "no" / "such" / "folder.bin", File::WRITE, platform::ERR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    File f(c.path, c.mode);
    EXPECT_FALSE(f.is_open()) << c.path;
    EXPECT_EQ(f.get_error(), c.error) << c.path;
    // Calls on a File that never opened are allowed. The store is dropped, the read gives 0, and
    // close still returns the error from opening, not one from these calls.
    f.store_8(1);
    EXPECT_EQ(f.get_8(), 0) << c.path;
    EXPECT_EQ(f.close(), c.error) << c.path;
  }
  EXPECT_EQ(read_bytes(plain), std::vector<std::uint8_t>{1});
}

TEST(File, WrongDirectionIsRecorded) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "dir.bin";
  write_bytes(path, {5});
  {
    File in(path, File::READ);
    // The wrong call is recorded as an error and the file on disk keeps its byte.
    in.store_8(9);
    EXPECT_EQ(in.get_error(), platform::ERR_FILE_CANT_WRITE);
  }
  EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>{5});
  File out(path, File::WRITE);
  out.get_8();
  EXPECT_EQ(out.get_error(), platform::ERR_FILE_CANT_READ);
  // A file with an error never replaces the target.
  EXPECT_EQ(out.close(), platform::ERR_FILE_CANT_READ);
  EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>{5});
}

TEST(File, MovedFileKeepsItsState) {
  qvtest::TempDir dir;
  const auto path = dir.path() / "move.bin";
  File a(path, File::WRITE);
  a.store_8(3);
  // The open file passes to b with its position and unwritten byte. The old object must count as
  // closed, so that its destructor does not finish or drop the write a second time.
  File b = std::move(a);
  EXPECT_FALSE(a.is_open());
  EXPECT_TRUE(b.is_open());
  EXPECT_EQ(b.get_position(), 1u);
  EXPECT_EQ(b.close(), platform::OK);
  EXPECT_EQ(read_bytes(path), std::vector<std::uint8_t>{3});
}

}  // namespace

namespace {

// The id of a process that has ended (and been waited for).
long ended_process_id() {
  // Waiting for the child removes it from the process table, so its id belongs to no process until
  // the system hands it out again. The child leaves by _exit, which skips the exit handlers and
  // stream buffers copied from the test program.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace

// A writer in a process of its own: it opens `target` for writing, writes a byte and holds the file
// open (so its temporary file locked) until it is let go.
class OtherWriter {
 public:
  // Two pipes keep the processes in step: on "ready" the child says whether its file opened, and
  // "release" stays open in the parent for as long as the child is to hold the file.
  explicit OtherWriter(const std::filesystem::path& target) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) return;
    pid_ = ::fork();
    // The child closes the ends it does not use. With its own copy of the write end of "release"
    // open, it would never see that pipe end.
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      File out(target, File::WRITE);
      out.store_8(1);
      const char said = out.get_error() == platform::OK ? 'y' : 'n';
      if (::write(ready[1], &said, 1) != 1) ::_exit(1);
      char gone = 0;
      // Nothing is ever written to this pipe. The read blocks until the parent closes its end,
      // then returns 0 and ends the loop.
      while (::read(release[0], &gone, 1) > 0) {
      }
      // Needed because _exit runs no destructors, so the temporary file would otherwise stay in
      // the folder.
      out.discard();
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char said = 0;
    // Blocks until the child has opened its file, so the temporary file exists once the
    // constructor returns. If the child dies first, the read returns 0, as the parent has closed
    // its own write end, and started_ stays false.
    started_ = pid_ > 0 && ::read(ready[0], &said, 1) == 1 && said == 'y';
    ::close(ready[0]);
  }
  ~OtherWriter() {
    // Closing comes before waiting: the child ends when this pipe does, so the other order would
    // wait forever.
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  // A copy would close the same descriptor and wait for the same child twice.
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;

  bool started() const { return started_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  // A negative value marks a pipe or process that was never set up, which the destructor leaves
  // alone.
  int release_ = -1;
  bool started_ = false;
};

TEST(File, StaleTemporariesOfOurNamingGoAndNothingElseDoes) {
  qvtest::TempDir dir;
  const std::filesystem::path& d = dir.path();
  const std::string dead = std::to_string(ended_process_id());
  const std::string self = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  // The pattern is a dot, the target's name, ".tmp", a process id, a hyphen and a number. In
  // ".a.tmp.tmp" the target's name itself ends in ".tmp", so the last one is what counts. A living
  // process with that id does not protect a file, since ids are used again; a held lock does.
  const std::vector<std::string> stale = {
      ".game.qvsav.tmp" + dead + "-3",  // its writer was killed
      ".qv.cfg.tmp" + self + "-12",     // ours, no longer written (a process id used again)
      ".a.tmp.tmp" + dead + "-0",
      // Left before a restart: the ids now belong to living processes that never wrote them.
      ".b.qvsav.tmp" + parent + "-1",
      ".c.qvsav.tmp1-4",
  };
  // Each of these misses the pattern in some way, for instance by a missing number, a letter in
  // the process id or an extra ending.
  const std::vector<std::string> others = {
      "game.qvsav.tmp" + dead + "-3",  // not hidden
      ".tmp" + dead + "-3",            // no target name
      ".x.tmp" + dead + "-",
      ".x.tmp-3",
      ".x.tmp" + dead + "a-3",
      ".x.tmp" + dead + "-3.bak",
      ".x.qvsav",
      "keep.qvsav",
      "qv.cfg",
  };
  for (const std::string& name : stale) write_bytes(d / name, {1, 2, 3});
  for (const std::string& name : others) write_bytes(d / name, {4});
  // A folder and a link whose names fit the pattern exactly: just regular files may be removed.
  std::filesystem::create_directory(d / (".folder.tmp" + dead + "-1"));
  std::filesystem::create_symlink(d / "keep.qvsav", d / (".link.tmp" + dead + "-1"));

  // Writers at work, in this process and in another: their temporary files are locked.
  File writing(d / "busy.qvsav", File::WRITE);
  writing.store_8(9);
  OtherWriter other(d / "elsewhere.qvsav");
  ASSERT_TRUE(other.started());
  std::string busy;
  std::string elsewhere;
  // The number at the end of a temporary name is not known here, so the files are found by the
  // part before it. For the other writer this includes the child's process id.
  for (const std::string& name : folder_names(d)) {
    if (name.rfind(".busy.qvsav.tmp", 0) == 0) busy = name;
    if (name.rfind(".elsewhere.qvsav.tmp" + std::to_string(other.pid()) + "-", 0) == 0) elsewhere = name;
  }
  ASSERT_FALSE(busy.empty());
  ASSERT_FALSE(elsewhere.empty());

  // The count has to match too, so that nothing beyond the listed names was removed.
  EXPECT_EQ(File::remove_stale_temporaries(d), stale.size());
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(d / name)) << name;
  for (const std::string& name : others) EXPECT_EQ(read_bytes(d / name), std::vector<std::uint8_t>{4}) << name;
  EXPECT_TRUE(std::filesystem::is_directory(d / (".folder.tmp" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::is_symlink(d / (".link.tmp" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::exists(d / busy)) << "the writer's own file stays";
  EXPECT_TRUE(std::filesystem::exists(d / elsewhere)) << "another process's writer keeps its file";
  // The writer can still put its file in place after the clean-up, which would fail had its
  // temporary file been taken away.
  EXPECT_EQ(writing.close(), platform::OK);
  EXPECT_EQ(read_bytes(d / "busy.qvsav"), std::vector<std::uint8_t>{9});
  EXPECT_EQ(File::remove_stale_temporaries(d / "missing"), 0u);
}

TEST(File, TheLongestTargetNameLeavesRoomForItsTemporaryName) {
  qvtest::TempDir dir;
  // The temporary name is longer than the target's by a dot, ".tmp", the process id, a hyphen and
  // a number. The limit has to leave room for these within the longest name the folder allows.
  const std::size_t most = File::max_target_name_length(dir.path());
  ASSERT_GT(most, 200u);
  // A name of exactly the allowed length must get through both steps, making the temporary file
  // and putting it in place.
  File fits(dir.path() / std::string(most, 'n'), File::WRITE);
  EXPECT_EQ(fits.get_error(), platform::OK);
  fits.store_8(1);
  EXPECT_EQ(fits.close(), platform::OK);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / std::string(most, 'n')));
  // A name well over the limit has to fail at opening, before any data is stored.
  File tooLong(dir.path() / std::string(most + 30, 'n'), File::WRITE);
  EXPECT_NE(tooLong.get_error(), platform::OK);
}
