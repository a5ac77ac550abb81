// Writes its working folder and then each argument, each followed by a NUL
// byte, to "argv-dump.out" in its working folder. The file appears whole.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string out = std::filesystem::current_path().string();
    out += '\0';
    for (int i = 1; i < argc; ++i) {
        out += argv[i];
        out += '\0';
    }
    std::FILE* file = std::fopen("argv-dump.tmp", "wb");
    if (file == nullptr) {
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    return std::rename("argv-dump.tmp", "argv-dump.out") == 0 ? 0 : 1;
}
