/*
 * Reads files whole and replaces them so that a path holds either its old contents or its complete
 * new ones. WriteAtomic fills a sibling file named after the process id, and only the final rename
 * puts it in place. RemoveStaleTemporaries finds leftovers by that same naming, so a change of the
 * suffix in one must be made in the other. No state is kept between calls.
 */
#include "engine/core/files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace eng::Files {

std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::string> ReadText(const std::string& path) {
  auto b = ReadBytes(path);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  fs::path p(path);
  // The error code is not looked at: if the folder could not be made, the open below fails and
  // reports why.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // Staying in the same folder keeps the rename within one file system, and the process id keeps
  // two processes off each other's temporary.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::string("cannot create ") + tmp + ": " + std::strerror(errno));
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The text is built before close and unlink, which may overwrite errno.
      std::string why = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(why);
    }
    // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next pass starts 4096
    // further on with 5904 left.
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::string("cannot flush ") + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::string("cannot replace ") + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return true;
}

bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  return WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

int RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string prefix = p.filename().string() + ".tmp";
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // Nine digits at most keep the number within a 32-bit pid_t.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    auto pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to another user.
    bool running = pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
    std::error_code timeEc;
    auto age = fs::file_time_type::clock::now() - fs::last_write_time(it->path(), timeEc);
    // A live process may be in the middle of a save, so its recent file stays, as does one whose
    // age cannot be read. Ids get reused, so an old file goes even when its number is running.
    if (running && (timeEc || age < std::chrono::minutes(10))) continue;
    if (fs::remove(it->path(), timeEc)) ++removed;
  }
  return removed;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string Join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // "data/" and "/a.txt" give "data/a.txt"; an empty folder gives just "a.txt".
  if (!out.empty() && out.back() != '/') out += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += name;
  return out;
}

}  // namespace eng::Files
