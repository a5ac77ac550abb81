// Reads each built program's application manifest back from its resources,
// as Windows does when it starts the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// One test case. Its `path` is joined to the folder `OwnFolder` returns, and its `level` must
// equal the `level` attribute in the manifest exactly.
struct Program {
    const char* name;
    const char* path;  // relative to this test's own folder
    const char* level;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const Program& program) {
    return out << program.name;
}

// Asks again with a doubled buffer until the path fits. `GetModuleFileNameW` returns the buffer
// size when it had to cut the path, so only a smaller result is complete: 259 characters fit in
// the first 260, while a result of 260 leads to a retry with 520.
fs::path OwnFolder() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, file.data(), DWORD(file.size()));
        if (length < file.size()) {
            // Drops the unused null characters, which would otherwise stay part of the path.
            file.resize(length);
            return fs::path(file).parent_path();
        }
        file.resize(file.size() * 2);
    }
}

// The program file as a data file: its resources without running its code.
class ResourceFile {
public:
    // A failed load leaves `module_` null instead of throwing. The caller must check `module()`
    // before reading: the resource functions take a null module to mean the running executable, so
    // the test would examine its own manifest.
    explicit ResourceFile(const fs::path& file)
        : module_(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ResourceFile() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    // A copy would free the same module handle a second time.
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    HMODULE module() const { return module_; }

    // Every manifest resource as "name/language": a second one (a toolchain's
    // default beside ours) would leave it to the loader which one counts.
    std::vector<std::string> manifestEntries() const {
        std::vector<std::string> entries;
        // The enumeration calls back before it returns, so passing the address of a local vector
        // is sound. With no manifest in the file the vector just stays empty.
        EnumResourceNamesW(module_, RT_MANIFEST, &ResourceFile::OnName,
                           reinterpret_cast<LONG_PTR>(&entries));
        return entries;
    }

    // Gives the text of manifest resource 1, or an empty string when it can't be found or loaded.
    std::string manifest() const {
        HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(1), RT_MANIFEST);
        if (found == nullptr) {
            return {};
        }
        HGLOBAL loaded = LoadResource(module_, found);
        const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (bytes == nullptr) {
            return {};
        }
        // Resource data has no terminating null, so the length is passed explicitly. The copy
        // keeps the text usable after the module is freed.
        return std::string(static_cast<const char*>(bytes), SizeofResource(module_, found));
    }

private:
    // A resource name is either a small integer stored in the pointer itself or a real string, and
    // only the first may be converted to a number. Resource 1 in language 1033 is recorded as
    // "1/1033".
    static BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR entries) {
        std::string id = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                              : std::string("(named)");
        std::pair<std::string, std::vector<std::string>*> context{
            id, reinterpret_cast<std::vector<std::string>*>(entries)};
        EnumResourceLanguagesW(module, type, name, &ResourceFile::OnLanguage,
                               reinterpret_cast<LONG_PTR>(&context));
        // TRUE continues the enumeration; stopping here would hide a second manifest.
        return TRUE;
    }
    static BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) {
        auto& [id, entries] =
            *reinterpret_cast<std::pair<std::string, std::vector<std::string>*>*>(context);
        entries->push_back(id + "/" + std::to_string(language));
        return TRUE;
    }

    HMODULE module_;
};

// The value of an attribute of the first element of that name.
std::string Attribute(const std::string& xml, const std::string& element,
                      const std::string& attribute) {
    // The search takes two steps so that the attribute is sought only inside the element's own
    // tag. A missing part yields a text such as "(no level)", which fails the comparison and tells
    // what was absent.
    std::smatch tag;
    if (!std::regex_search(xml, tag, std::regex("<" + element + "\\b[^>]*>"))) {
        return "(no " + element + ")";
    }
    // The match results point into this string, so it must outlive them.
    const std::string text = tag.str();
    std::smatch value;
    if (!std::regex_search(text, value, std::regex("\\s" + attribute + "=\"([^\"]*)\""))) {
        return "(no " + attribute + ")";
    }
    return value[1].str();
}

// A set makes the order of the entries irrelevant, yet an extra or missing id still fails the
// equality check.
std::set<std::string> SupportedSystems(const std::string& xml) {
    std::set<std::string> ids;
    const std::regex supported("<supportedOS\\s+Id=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), supported);
         it != std::sregex_iterator(); ++it) {
        ids.insert((*it)[1].str());
    }
    return ids;
}

class ProgramManifestTest : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramManifestTest, NamesItsLevelTheSupportedSystemsCommonControls6AndLongPaths) {
    const Program& program = GetParam();
    // Built from the test's own folder, so the working directory doesn't matter.
    const fs::path file = (OwnFolder() / program.path).lexically_normal().make_preferred();
    ResourceFile resources(file);
    ASSERT_NE(resources.module(), nullptr) << file << ": error " << GetLastError();

    const std::vector<std::string> entries = resources.manifestEntries();
    ASSERT_EQ(entries.size(), 1u) << "manifests: " << ::testing::PrintToString(entries);
    // The slash is part of the comparison so that a resource such as "12/1033" isn't taken for
    // number 1.
    EXPECT_EQ(entries[0].substr(0, 2), "1/") << "the one Windows reads is resource 1";
    const std::string xml = resources.manifest();
    ASSERT_FALSE(xml.empty()) << "no manifest resource 1 in " << file;

    EXPECT_EQ(Attribute(xml, "requestedExecutionLevel", "level"), program.level);
    EXPECT_EQ(Attribute(xml, "requestedExecutionLevel", "uiAccess"), "false");
    EXPECT_EQ(SupportedSystems(xml), (std::set<std::string>{
                                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
                                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
                                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
                                         "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10, 11
                                     }));
    // `[^>]*` keeps name, version and key token within one element; they must appear in this
    // order.
    const std::regex commonControls6(
        "<assemblyIdentity[^>]*name=\"Microsoft\\.Windows\\.Common-Controls\"[^>]*"
        "version=\"6\\.0\\.0\\.0\"[^>]*publicKeyToken=\"6595b64144ccf1df\"");
    EXPECT_TRUE(std::regex_search(xml, commonControls6)) << xml;
    const std::regex longPathAware(
        "<longPathAware\\s+xmlns=\"http://schemas\\.microsoft\\.com/SMI/2016/"
        "WindowsSettings\"\\s*>\\s*true\\s*</longPathAware>");
    EXPECT_TRUE(std::regex_search(xml, longPathAware)) << xml;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramManifestTest,
                         ::testing::Values(
                             // At logon from the Run key, where Windows starts nothing that asks
                             // for elevation.
                             Program{"timekeep", QUORVANE_TIMEKEEP_EXE, "asInvoker"},
                             Program{"dustbane", QUORVANE_DUSTBANE_EXE, "asInvoker"},
                             // It writes the system folder and HKEY_LOCAL_MACHINE.
                             Program{"update", QUORVANE_UPDATE_EXE, "requireAdministrator"}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             // Becomes the last part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvane
