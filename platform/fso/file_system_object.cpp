// FileSystemObject and Folder over the host file system, and the library's
// server entry points.
#include <filesystem>

#include "platform/host/model_object.h"
#include "vorn/component/version.h"
#include "vorn/fso/fso.h"
#include "vorn/component/server.h"
#include "vorn/text/dos_path.h"

namespace vorn::fso {

namespace {

// Each Folder and FileSystemObject holds a ModuleCount on this module, which is how the server
// entry points know of live objects.
ServerModule module;

const ServerClass serverClassInfo{
    registry::Guid(VornGuid{0x3E8C41A7, 0x92D5, 0x4B1F, {0x8C, 0x6E, 0x27, 0xA9, 0x5D, 0x10, 0xF4, 0xB3}}),
    kFileSystemObjectProgId, u"VornFso", u"FileSystemObject", frame::kCurrentVersionAscii};

// The kind of what a component path names; a path that cannot be mapped
// (an unknown drive) names nothing.
std::filesystem::file_type kindOf(const Variant& path) {
  // The error code overload keeps a missing or unreadable path from throwing. Links are followed,
  // so a link to a directory counts as a directory.
  std::error_code ec;
  try {
    return std::filesystem::status(text::hostPath(path.toStr()), ec).type();
  } catch (const AutomationError&) {
    return std::filesystem::file_type::not_found;
  }
}

// Holds only the path text. GetFolder checks the directory once, at creation; later reads of Path
// and Name do not touch the disk.
class Folder final : public host::ModelObject {
 public:
  explicit Folder(std::u16string path) : path_(std::move(path)) {}
  const host::MemberTable& table() const override {
    static const host::MemberTable t = [] {
      host::TableBuilder<Folder> b(u"Folder");
      b.ro(u"Path", [](Folder& s) { return Variant(s.path_); }, host::kIsDefault);
      // Trailing separators go first, so "C:\data\" is named "data", while Path still returns the
      // text as it was given.
      b.ro(u"Name", [](Folder& s) { return Variant(text::pathFile(s.trimmed())); });
      return b.build();
    }();
    return t;
  }

 private:
  // The size test keeps a lone "\" from becoming empty; "C:\" becomes "C:".
  std::u16string trimmed() const {
    std::u16string p = path_;
    while (p.size() > 1 && (p.back() == u'\\' || p.back() == u'/')) p.pop_back();
    return p;
  }
  std::u16string path_;
  ModuleCount count_{module};
};

class FileSystemObject final : public host::ModelObject {
 public:
  const host::MemberTable& table() const override {
    static const host::MemberTable t = [] {
      using F = FileSystemObject;
      host::TableBuilder<F> b(u"FileSystemObject");
      // Only a regular file counts: a directory, a missing path and an unknown drive all give
      // False without an error.
      b.method(u"FileExists", 1, 1, [](F&, std::span<Variant> a) {
        return Variant(VBool(kindOf(a[0]) == std::filesystem::file_type::regular));
      });
      b.method(u"FolderExists", 1, 1, [](F&, std::span<Variant> a) {
        return Variant(VBool(kindOf(a[0]) == std::filesystem::file_type::directory));
      });
      b.method(u"GetFolder", 1, 1, [](F&, std::span<Variant> a) {
        // Converted outside kindOf on purpose of order: an argument that cannot become text fails
        // here with its own error, whereas inside kindOf the same error would read as "not found".
        std::u16string path = a[0].toStr();
        // A regular file and an unknown drive raise the same error as a missing folder.
        if (kindOf(a[0]) != std::filesystem::file_type::directory) raise(err::kPathNotFound, path);
        return Variant(Ref<Dispatch>(make<Folder>(path)));
      });
      return b.build();
    }();
    return t;
  }

 private:
  ModuleCount count_{module};
};

// Shared by makeFileSystemObject and the server entry points, so both routes produce the same
// object.
Ref<Dispatch> createInstance() { return make<FileSystemObject>(); }

}  // namespace

Ref<Dispatch> makeFileSystemObject() { return createInstance(); }

ServerModule& serverModule() { return module; }
const ServerClass& serverClass() { return serverClassInfo; }

}  // namespace vorn::fso

VORN_DEFINE_SERVER(vorn::fso::serverClass(), vorn::fso::serverModule(), &vorn::fso::createInstance)
