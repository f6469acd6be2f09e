#include "imaging/codecs/codec_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace lumtrex {
namespace {

// The folder of the running program, from the kernel (never from argv[0] or the
// environment, so nothing outside can point the program at another module).
std::string program_dir()
{
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    const std::string path(buf.data(), std::size_t(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

const void* open_codec_module(const char* file_name, const char* entry, int version, QString& error)
{
    // Beside the program, then in <prefix>/lib/lumtrex for an installed one. The
    // build tree's module folder is looked at only by programs that are
    // themselves in the build tree: an installed program never loads code from
    // wherever it happened to be built.
    std::vector<std::string> candidates;
    const std::string dir = program_dir();
    if (!dir.empty()) {
        candidates.push_back(dir + '/' + file_name);
        candidates.push_back(dir + "/../lib/lumtrex/" + file_name);
    }
#if defined(LUMTREX_MODULE_BUILD_DIR) && defined(LUMTREX_BUILD_ROOT)
    const std::string build_root = LUMTREX_BUILD_ROOT "/";
    if (dir.compare(0, build_root.size(), build_root) == 0)
        candidates.push_back(std::string(LUMTREX_MODULE_BUILD_DIR) + '/' + file_name);
#endif
    error = QStringLiteral("codec module %1 not found").arg(QLatin1String(file_name));
    for (const std::string& path : candidates) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = QStringLiteral("cannot load codec module: %1").arg(QString::fromLocal8Bit(why ? why : path.c_str()));
            continue;
        }
        using Entry = const void* (*)();
        const auto get = reinterpret_cast<Entry>(dlsym(handle, entry));
        const void* table = get ? get() : nullptr;
        if (!table || *static_cast<const int*>(table) != version) {
            error = QStringLiteral("codec module %1 is from another build").arg(QString::fromStdString(path));
            dlclose(handle);
            continue;
        }
        error.clear();
        return table;
    }
    return nullptr;
}

}  // namespace lumtrex
