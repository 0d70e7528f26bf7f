// The main of every test program. What a program needs around its tests it
// tells through vtltest::testProgram() (test_program.h).
#include "test_env.h"
#include "test_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace
{

bool usePrivateHome(const QTemporaryDir& run)
{
    if (!run.isValid()) return false;
    qputenv("HOME", QFile::encodeName(run.path()));
    qputenv("TMPDIR", QFile::encodeName(run.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(run.path() + "/.config"));
    const QString runtime = run.path() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return true;
}

bool isIndex(const std::string& name)
{
    const std::string last = name.substr(name.rfind('/') + 1);
    return !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
}

// A parameterised test without a name generator is named by the index of its
// parameter: the name moves when the table of cases changes and tells nothing
// in a failure; one without a printer for its parameter shows it as bytes.
// Such a program refuses to run, and so fails ctest's discovery.
bool everyParameterNamed()
{
    bool named = true;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
        {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            const bool indexed = (test.value_param() != nullptr && isIndex(test.name())) ||
                                 (test.type_param() != nullptr && isIndex(suite.name()));
            if (indexed)
            {
                std::fprintf(stderr, "%s.%s: a parameterised test needs a name generator\n", suite.name(),
                             test.name());
                named = false;
            }
            // GoogleTest prints a struct it has no printer for as its bytes,
            // which tell nothing in a failure and differ from run to run
            if (test.value_param() != nullptr && std::strstr(test.value_param(), "-byte object <"))
            {
                std::fprintf(stderr, "%s.%s: the parameter needs a PrintTo giving its fields by name\n",
                             suite.name(), test.name());
                named = false;
            }
        }
    }
    return named;
}

} // namespace

int main(int argc, char** argv)
{
    vantrelTestEnvironment(argc, argv);
    const vtltest::TestProgram program = vtltest::testProgram();
    std::optional<QTemporaryDir> home;
    if (program.PrivateHome)
    {
        home.emplace();
        if (!usePrivateHome(*home))
        {
            std::fprintf(stderr, "no directory for the run's home\n");
            return 2;
        }
    }
    std::unique_ptr<QCoreApplication> app;
    if (program.MakeApplication) app = program.MakeApplication(argc, argv);
    if (program.Start) program.Start();
    ::testing::InitGoogleTest(&argc, argv);
    if (!everyParameterNamed()) return 1;
    const int result = RUN_ALL_TESTS();
    if (program.End) program.End();
    return result;
}
