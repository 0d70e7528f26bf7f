// The status bar's last word is the last thing done: a load that ends in a
// box (a refusal, an error, marks that could not be read) has told its
// outcome on the status bar before the box shows, never "Loading file: ...".
#include "OpenDocsFixture.h"

#include <QStatusBar>

#include <sys/stat.h>

#include <random>

namespace
{
// Returns void because the ASSERT macros need it; a failure ends this helper but not the caller.
// Comparing the size catches a short write.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The standard fixes the output of mt19937 for a given seed, so the bytes are the same on every
// run and machine. size includes head: 5000 with a head of 10 adds 4990 random bytes.
QByteArray noise(int size, unsigned seed, const QByteArray& head = QByteArray())
{
    std::mt19937 random(seed);
    QByteArray bytes = head;
    while (bytes.size() < size)
        bytes.append(static_cast<char>(random()));
    return bytes;
}

QByteArray prose(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "an ordinary sentence, number " + QByteArray::number(i) + "\n";
    return text;
}

struct LoadCase
{
    const char* Name;
    // Makes the file in the documents' directory and returns its path.
    std::function<QString()> Make;
    const char* BoxStarts; // the box's text begins with the path and this
    bool Opens;            // a document is made all the same
};
} // namespace

using LoadOutcome = OpenDocsFixture;

TEST_F(LoadOutcome, TheStatusBarTellsTheOutcomeBeforeTheBox)
{
    Start();
    const LoadCase cases[] = {
        {"noise named as a trace file",
         [this]
         {
             const QString path = Docs + "/noise.tq";
             writeBytes(path, noise(100 * 1024, 5));
             return path;
         },
         "Too many errors while reading ", false},
        {"a log holding a NUL byte",
         [this]
         {
             const QString path = Docs + "/nul.log";
             QByteArray text = prose(400);
             // Well inside the text: 400 lines of at least 31 bytes each make more than 12,000
             // bytes.
             text[1000] = '\0';
             writeBytes(path, text);
             return path;
         },
         " is not a text file", false},
        {"a compressed log",
         [this]
         {
             const QString path = Docs + "/packed.log";
             // The explicit length 10 matters: without it the array would end at the first NUL,
             // after three bytes.
             writeBytes(path, noise(5000, 2, QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10)));
             return path;
         },
         " is compressed; unpack it first", false},
        {"a log of which no line matches",
         [this]
         {
             const QString path = Docs + "/prose.log";
             writeBytes(path, prose(1000));
             return path;
         },
         "No line of ", false},
        {"a FIFO",
         [this]
         {
             const QString path = Docs + "/pipe.tq";
             // No process writes to the pipe, so an ordinary blocking open for reading would wait
             // here without end; the load has to report an error instead.
             EXPECT_EQ(0, mkfifo(QFile::encodeName(path).constData(), 0600));
             return path;
         },
         "Error opening file ", false},
        {"a list file whose marks were cut",
         [this]
         {
             QFile file(List("whole"));
             EXPECT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray bytes = file.readAll();
             const QString path = Docs + "/cut.tql";
             // Keeps the file up to 20 bytes past the start of the first "INI", so the records
             // before it stay whole and a document still opens.
             writeBytes(path, bytes.left(bytes.indexOf("INI") + 20));
             return path;
         },
         "The marks of ", true},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const QString path = c.Make();
        Shell.Shown.clear();
        QString statusWhileOpen = "(no box)";
        ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Warning);
        // Runs while the box is up, the only moment at which the order of status text and box can
        // be seen. "(no box)" remains if it never runs.
        answer.WhileOpen = [&] { statusWhileOpen = MessagePanels::StatusBar->currentMessage(); };
        Shell.Answers << answer;
        TabTable* tab =
            Window->CreateNewTabTableFromFile(path, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
        EXPECT_EQ(tab != nullptr, c.Opens);
        // Guards the access to Shown[0] and rules out a second box.
        ASSERT_EQ(Shell.Shown.size(), 1);
        const QString box = Shell.Shown[0].Text;
        // Text and path are looked for separately, since pieces such as "No line of " stand before
        // the path and others after it.
        EXPECT_TRUE(box.contains(c.BoxStarts)) << box.toStdString();
        EXPECT_TRUE(box.contains(path)) << box.toStdString();
        // The status bar has to hold exactly the box's first line; further lines appear in the box
        // alone.
        EXPECT_EQ(statusWhileOpen, box.section('\n', 0, 0));
        EXPECT_FALSE(MessagePanels::StatusBar->currentMessage().startsWith("Loading file: "))
            << MessagePanels::StatusBar->currentMessage().toStdString();
    }
}
