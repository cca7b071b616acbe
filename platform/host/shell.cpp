// Shell: starting a program from a command line, without a shell.
//
// The command line is split into words the way the desktop host's command
// interpreter splits one (blanks separate words, double quotes group, a
// backslash is literal except before a double quote), so a line written for
// that host keeps its meaning and no shell metacharacter is ever
// interpreted. The first word names the program: it is passed through the
// runtime's program mapper, by default the drive table of the path mapping
// (DOS-style paths), and, when it has no '/', searched in PATH. Arguments
// that begin with a drive of the table are mapped to host paths too, so a
// program of this host can open the file the components name. The program is started with posix_spawn and not waited for.
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "runtime_impl.h"
#include "values.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/dos_path.h"

extern char** environ;

namespace vorn::host {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool executable(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable for `program`, or "" when there is none.
std::string resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return executable(program) ? program : std::string();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (executable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

bool startsWithDrive(std::u16string_view w) {
  return w.size() >= 3 && ((w[0] >= u'a' && w[0] <= u'z') || (w[0] >= u'A' && w[0] <= u'Z')) && w[1] == u':' &&
         (w[2] == u'\\' || w[2] == u'/');
}

std::string mappedProgram(std::u16string_view word) { return text::hostPath(word).string(); }

// An argument naming a file on a drive of the table reaches the program as
// the host path; any other argument as written.
std::string mappedArgument(std::u16string_view word) {
  if (startsWithDrive(word)) {
    try {
      return text::hostPath(word).string();
    } catch (const AutomationError&) {
    }
  }
  return toUtf8(word);
}

}  // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view s) {
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i == s.size()) break;
    std::u16string word;
    bool quoted = false;
    while (i < s.size() && (quoted || !isBlank(s[i]))) {
      if (s[i] == u'\\') {
        size_t n = 0;
        while (i < s.size() && s[i] == u'\\') ++n, ++i;
        if (i < s.size() && s[i] == u'"') {
          word.append(n / 2, u'\\');
          if (n % 2) {
            word += u'"';
            ++i;
          }
          // an even count leaves the quote to toggle grouping below
        } else {
          word.append(n, u'\\');
        }
        continue;
      }
      if (s[i] == u'"') {
        quoted = !quoted;
        ++i;
        continue;
      }
      word += s[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

double Runtime::shell(std::u16string_view commandLine, int16_t windowStyle) {
  switch (windowStyle) {
    case 0: case 1: case 2: case 3: case 4: case 6: break;
    default: raise(err::kInvalidProcedureCall, u"Shell window style " + numberText(windowStyle));
  }
  std::vector<std::u16string> words = splitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) raise(err::kInvalidProcedureCall, u"Shell");
  std::string program = impl_->programMapper ? impl_->programMapper(words[0]) : mappedProgram(words[0]);
  std::string path = resolve(program);
  if (path.empty()) raise(err::kFileNotFound, words[0]);

  std::vector<std::string> args;
  args.push_back(program);
  for (size_t k = 1; k < words.size(); ++k) args.push_back(mappedArgument(words[k]));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  impl_->reapFinished();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc == EACCES) raise(err::kPermissionDenied, words[0]);
  if (rc != 0) raise(err::kFileNotFound, words[0]);
  impl_->unreaped.push_back(pid);
  impl_->processes.push_back({pid, std::u16string(commandLine), path, std::move(args), windowStyle});
  return static_cast<double>(pid);
}

}  // namespace vorn::host
