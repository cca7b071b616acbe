// FTP command lines and remote paths.
//
// Private to vorninet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::inet {

struct FtpCommand {
  std::string verb;                 // upper case: GET, PUT, DIR, ...
  std::vector<std::u16string> args; // the names after it
};

// Splits a command line into its verb and names (blanks separate, double
// quotes group) and checks the verb and the number of names; kBadCommand
// otherwise.
FtpCommand parseCommand(std::u16string_view line);

// A remote path: its folder names from the login folder, UTF-8.
using RemotePath = std::vector<std::string>;

// `name` taken from `cwd` ("/" at its start: from the login folder; "." and
// ".." as usual, never above the login folder).
RemotePath joinRemote(const RemotePath& cwd, std::u16string_view name);
// The path as an FTP command names it from the login folder ("" for it).
std::string commandPath(const RemotePath& p);
// The path as a URL path ("/a/b", "/a/b/" for a folder), each name escaped.
std::string urlPath(const RemotePath& p, bool folder);

}  // namespace vorn::inet
