// The class registry: the registration file and CreateObject.
//
// The registration file is an INI-style UTF-8 text file (format in
// docs/registration.md). Each registered class has a section named by its
// ProgID holding its class id, library path, type library and version;
// section [settings] and [drives] hold the components' own settings (code
// page, drive table). Its location is, in order: the path set with
// setRegistrationFile(), else the file named by the environment variable
// VORN_REGISTRY, else the per-user default "<home>/.config/vorn/components.ini"
// (home from the password database). After that file the system layer is
// read: VORN_SYSTEM_REGISTRY, else "<sysconfdir>/vorn/components.ini" of the
// installation (/etc/vorn/components.ini for a system install). A class or
// setting in the first file wins; writes go to the first file only.
// Environment variables are ignored in a set-user-id or set-group-id process.
//
// CreateObject finds the class, loads its library with dlopen (once; the
// library stays loaded until freeUnusedLibraries finds DllCanUnloadNow
// answering yes), asks DllGetClassObject for the factory and creates an
// instance. Any failure is error 429 naming the ProgID and the reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/registry/guid.h"
#include "vorn/export/vornauto.h"

namespace vorn::registry {

struct ClassEntry {
  std::u16string progId;
  Guid clsid;
  std::filesystem::path library;
  std::u16string typeLib;
  std::string version;
};

// Where the registration file is.
VORNAUTO_EXPORT std::filesystem::path registrationFile();
VORNAUTO_EXPORT void setRegistrationFile(std::filesystem::path p);  // empty path: back to the default
VORNAUTO_EXPORT std::filesystem::path defaultRegistrationFile();
// The system layer's file (it need not exist).
VORNAUTO_EXPORT std::filesystem::path systemRegistrationFile();

// Reading and writing entries. Writes lock the file against other writers
// and replace it atomically (temporary file and rename).
VORNAUTO_EXPORT std::vector<ClassEntry> classes();
VORNAUTO_EXPORT std::optional<ClassEntry> findClass(std::u16string_view progId);
VORNAUTO_EXPORT std::optional<ClassEntry> findClass(const Guid& clsid);
VORNAUTO_EXPORT void writeClass(const ClassEntry& e);
VORNAUTO_EXPORT void removeClass(const Guid& clsid);

// A setting of the components: `section` "settings" or "drives".
VORNAUTO_EXPORT std::optional<std::string> setting(std::string_view section, std::string_view key);
VORNAUTO_EXPORT std::vector<std::pair<std::string, std::string>> settings(std::string_view section);
VORNAUTO_EXPORT void writeSetting(std::string_view section, std::string_view key, std::string_view value);

// Registers or unregisters a server library by calling its entry point.
// Fails with AutomationError when the library cannot be loaded or refuses.
VORNAUTO_EXPORT void registerLibrary(const std::filesystem::path& library);
VORNAUTO_EXPORT void unregisterLibrary(const std::filesystem::path& library);

// Creates an object by ProgID or class id (error 429 on any failure).
VORNAUTO_EXPORT Ref<Dispatch> CreateObject(std::u16string_view progId);
VORNAUTO_EXPORT Ref<Dispatch> CreateObject(const Guid& clsid);

// Unloads every loaded server library whose DllCanUnloadNow answers yes;
// returns how many were unloaded.
VORNAUTO_EXPORT int freeUnusedLibraries();

}  // namespace vorn::registry
