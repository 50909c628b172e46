// Linked into the libFuzzer builds of every target: memory limits low enough
// that a reader whose memory runs away from its input is a finding, unless
// the command line sets its own. The replay tests get the same limits from
// the sanitizer options ctest passes them.
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args(*argv, *argv + *argc);
    static char rss[] = "-rss_limit_mb=512";
    static char malloc[] = "-malloc_limit_mb=256";
    auto given = [&](const char* flag) {
        for (int i = 1; i < *argc; ++i)
            if (std::strncmp((*argv)[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    if (!given("-rss_limit_mb="))
        args.insert(args.begin() + 1, rss);
    if (!given("-malloc_limit_mb="))
        args.insert(args.begin() + 1, malloc);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}
