#pragma once

// Starts the game executable with chosen arguments and environment, and watches its output.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace qvtest {

// How a child process ended.
struct ExitStatus {
  bool exited = false;  // ended by exit (else by a signal)
  int code = 0;         // exit code, or the signal's number
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  return out << (status.exited ? "exit " : "signal ") << status.code;
}

inline ExitStatus exited_with(int code) { return {true, code}; }

class GameProcess {
 public:
  using Env = std::map<std::string, std::string>;  // an empty value removes the variable

  // Starts the game; its standard output and error go to files in folder.
  GameProcess(const std::vector<std::string>& args, const Env& env, const std::filesystem::path& folder)
      : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      const std::size_t eq = entry.find('=');
      if (eq != std::string_view::npos) vars[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
    }
    // The game's data folder (settings, saved games) lies in the test's folder unless `env` says otherwise.
    vars["XDG_DATA_HOME"] = (folder / "data").string();
    for (const auto& [name, value] : env) {
      if (value.empty()) {
        vars.erase(name);
      } else {
        vars[name] = value;
      }
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : vars) envStrings.push_back(name + "=" + value);

    std::vector<std::string> argStrings{QV_GAME_EXECUTABLE};
    argStrings.insert(argStrings.end(), args.begin(), args.end());

    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
  }

  ~GameProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0 || status_.has_value(); }

  // Waits until the output holds text; false when the time runs out or the game ended first.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (output().find(text) != std::string::npos) return true;
      if (poll()) return output().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void send_signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }

  // Waits for the game to end; nullopt (and the game is killed) when the time runs out.
  std::optional<ExitStatus> wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!poll()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        send_signal(SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }

  std::string output() const { return read(out_); }
  std::string errors() const { return read(err_); }

  // The lines of the standard output that begin with prefix.
  std::vector<std::string> lines_starting(std::string_view prefix) const {
    std::vector<std::string> found;
    std::istringstream in(output());
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }

  // Waits until at least `count` lines of the standard output begin with prefix; false when the
  // time runs out first.
  bool wait_for_lines(std::string_view prefix, std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (lines_starting(prefix).size() < count) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  // True once the game has ended; its status is then kept.
  bool poll() {
    if (status_) return true;
    if (pid_ <= 0) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    pid_ = -1;
    status_ = WIFEXITED(raw) ? ExitStatus{true, WEXITSTATUS(raw)} : ExitStatus{false, WTERMSIG(raw)};
    return true;
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path out_;
  std::filesystem::path err_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace qvtest
