// vorn_web_app: serves the demo web application on 127.0.0.1.
//   vorn_web_app --site DIR [--port N] [--max-body BYTES] [--register LIBDIR]
//                [--dsn CONNECT] [--seed BOARD_SQL] [--threads N]
// The site folder holds the application's own registration file
// (components.ini, drive w: mapped to the folder, code page UTF-8), its INI
// file web.ini ([odbc] dsnrdwt and dsnadoc; a SQLite file app.db by default,
// another database with --dsn), the counters and the stored files (data/).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app.h"
#include "session.h"
#include "vorn/automation/error.h"
#include "vorn/registry/registry.h"

namespace webapp {
// The writable settings object is declared here because parse() fills it in before the rest of the
// program reads settings().
Settings& mutableSettings();
}

namespace {

namespace fs = std::filesystem;
using namespace webapp;

struct Options {
  fs::path libDir, boardSql;
  std::string dsn;
  int threads = 16;
};

// Exit status 2 marks a wrong command line; failures while starting return 1 from main().
[[noreturn]] void usage() {
  std::cerr << "usage: vorn_web_app --site DIR [--port N] [--max-body BYTES] [--register LIBDIR] [--dsn CONNECT] "
               "[--seed BOARD_SQL] [--threads N]\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  Settings& s = mutableSettings();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Every option takes a value, so a name in last place has none and ends in the usage text.
    if (i + 1 >= argc) usage();
    std::string v = argv[++i];
    if (a == "--site") s.site = fs::absolute(v);
    else if (a == "--port") s.port = std::atoi(v.c_str());
    else if (a == "--max-body") s.maxBody = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--register") o.libDir = v;
    else if (a == "--dsn") o.dsn = v;
    else if (a == "--seed") o.boardSql = v;
    else if (a == "--threads") o.threads = std::atoi(v.c_str());
    else usage();
  }
  // Port 0 is accepted and asks for a free port in main(). A site folder, a body limit above zero
  // and at least one thread are required.
  if (s.site.empty() || s.port < 0 || s.maxBody == 0 || o.threads < 1) usage();
  return o;
}

// Writes when the stored value differs, so a restart with the same site leaves the registration
// file untouched.
void writeSettingOnce(std::string_view section, std::string_view key, const std::string& value) {
  if (vorn::registry::setting(section, key) != value) vorn::registry::writeSetting(section, key, value);
}

// The order matters: the registration file must be chosen before libraries are registered or
// settings written, because both go into it.
void prepareSite(const Options& o) {
  const Settings& s = settings();
  fs::create_directories(uploadFolder());
  vorn::registry::setRegistrationFile(s.site / "components.ini");
  if (!o.libDir.empty())
    for (const char* lib : {"libvornfunc.so", "libvornrdo.so", "libvornweb.so"})
      vorn::registry::registerLibrary(fs::absolute(o.libDir / lib));
  writeSettingOnce("drives", "w", s.site.string());
  writeSettingOnce("settings", "codepage", "65001");
  fs::path ini = s.site / "web.ini";
  // An existing web.ini is kept unless --dsn is given, so edits made by hand survive a plain
  // restart.
  if (!o.dsn.empty() || !fs::exists(ini)) {
    std::string cs = o.dsn.empty() ? "SQLITE=" + (s.site / "app.db").string() + ";Create=Yes" : o.dsn;
    // The text goes to a temporary name such as web.ini.tmp1234 and is then renamed, so a reader
    // finds either the old file or the complete new one. The process id keeps two starting
    // processes from sharing the temporary file.
    fs::path tmp = ini;
    tmp += ".tmp" + std::to_string(::getpid());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename.
    std::ofstream(tmp, std::ios::binary) << "[odbc]\r\ndsnrdwt=" << cs << "\r\ndsnadoc=" << cs << "\r\n";
    fs::rename(tmp, ini);
  }
  // Cookies and form tokens are signed with this key, so it must be loaded before the first
  // request is served.
  loadSessionKey(dataFolder());
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  try {
    prepareSite(o);
    // Seeding comes after prepareSite() because it creates the registered component and connects
    // through web.ini.
    if (!o.boardSql.empty()) seedDemo(o.boardSql);
  } catch (const std::exception& e) {
    std::cerr << "vorn_web_app: " << e.what() << "\n";
    return 1;
  }
  httplib::Server server;
  // The server calls this factory when it starts listening and takes ownership of the pool it
  // returns.
  server.new_task_queue = [n = o.threads] { return new httplib::ThreadPool(static_cast<size_t>(n)); };
  server.set_payload_max_length(settings().maxBody);
  // Error details go to stderr, while the visitor gets a fixed 500 page without them.
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    try {
      std::rethrow_exception(ep);
    } catch (const vorn::AutomationError& e) {
      std::cerr << req.method << " " << req.path << ": error " << e.number() << " " << utf8(vorn::Variant(e.description())) << "\n";
    } catch (const std::exception& e) {
      std::cerr << req.method << " " << req.path << ": " << e.what() << "\n";
    }
    res.status = 500;
    res.set_content("<!DOCTYPE html><html lang=\"ja\"><meta charset=\"utf-8\"><p>内部エラーが発生しました。</p></html>\n",
                    "text/html; charset=utf-8");
  });
  // This runs before routing. Returning Unhandled lets the request go on to its page handler.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    keepUploadBodyRaw(req);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  addTopPage(server);
  addLoginPages(server);
  addBoardPages(server);
  addFilePages(server);
  addDatePage(server);
  addFormPage(server);
  int port = settings().port;
  // With port 0 the system picks the port and the call returns it, a result of 0 or less being a
  // failure. Otherwise the given port is bound, and port keeps its value for the line printed
  // below.
  if (port == 0 ? (port = server.bind_to_any_port(settings().host)) <= 0 : !server.bind_to_port(settings().host, port)) {
    std::cerr << "vorn_web_app: cannot listen on " << settings().host << ":" << settings().port << "\n";
    return 1;
  }
  std::printf("http://%s:%d/\n", settings().host.c_str(), port);
  // Without the flush, a program reading this output through a pipe could wait for the address, as
  // the next call blocks while serving.
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
