// tqgen: writes sample trace files for tests, benchmarks and trying the viewer.

#include "TqGenerator.h"
#include "ImportGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void usage(FILE* out)
{
    fputs("usage: tqgen [options] OUTPUT\n"
          "\n"
          "Writes a sample trace file:\n"
          "  --records N     records to write (default 1000; scenario mixed)\n"
          "  --processes N   processes (default 2)\n"
          "  --threads N     threads in all (default 4)\n"
          "  --depth N       deepest call nesting (default 8)\n"
          "  --seed N        seed of the pseudo-random content (default 1)\n"
          "  --data          a data file (tqd) instead of a raw trace file\n"
          "  --swapped       the other byte order (raw and data files)\n"
          "  --scenario S    mixed (default), errors (every record error code and\n"
          "                  calls nested past the call stack), threads (1,025 threads)\n"
          "  --damage D      a damaged variant:",
          out);
    for (int i = 0; TqGenDamages[i]; ++i)
        fprintf(out, " %s", TqGenDamages[i]);
    fputs("\n  --damage-at P   the record damaged:", out);
    for (int i = 0; TqGenDamagePositions[i]; ++i)
        fprintf(out, " %s", TqGenDamagePositions[i]);
    fputs(" (default middle)\n", out);
    fputs(TQGEN_TEXT_USAGE, out);
}

} // namespace

int main(int argc, char** argv)
{
    int textStatus = 0;
    if (TqGenTextCommand(argc, argv, &textStatus)) return textStatus;
    TqGenOptions o;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        int64_t v = 0;
        if (a == "--help" || a == "-h")
        {
            usage(stdout);
            return 0;
        }
        if (a == "--data")
            o.Kind = TqFileKind::Data;
        else if (a == "--swapped")
            o.Swapped = true;
        else if (a == "--scenario" && hasValue)
            o.Scenario = argv[++i];
        else if (a == "--damage" && hasValue)
            o.Damage = argv[++i];
        else if (a == "--damage-at" && hasValue)
            o.DamageAt = argv[++i];
        else if ((a == "--records" || a == "--processes" || a == "--threads" || a == "--depth" ||
                  a == "--seed") &&
                 hasValue && TqGenNumberArg(argv[i + 1], v))
        {
            ++i;
            if (a == "--records")
                o.Records = v;
            else if (a == "--processes")
                o.Processes = static_cast<int>(v);
            else if (a == "--threads")
                o.Threads = static_cast<int>(v);
            else if (a == "--depth")
                o.MaxDepth = static_cast<int>(v);
            else
                o.Seed = static_cast<uint64_t>(v);
        }
        else if (a[0] != '-' && !path)
            path = argv[i];
        else
        {
            usage(stderr);
            return 2;
        }
    }
    if (!path)
    {
        usage(stderr);
        return 2;
    }
    std::string error;
    if (!TqGenerate(path, o, &error))
    {
        fprintf(stderr, "tqgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
