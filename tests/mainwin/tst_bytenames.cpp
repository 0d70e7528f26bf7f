// File names that are not UTF-8 (Latin-1 names from older systems) under a
// UTF-8 locale: the program keeps every name byte for byte, so such a trace
// file or list file opens from the command line and from a drop, is saved
// back over itself, and a new name given with such bytes is written with
// exactly those bytes. The codec's own table is the settings store's test.
#include "OpenDocsFixture.h"
#include "TabSaving.h"

#include <QFileDialog>
#include <QTextCodec>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace
{
// The name's bytes exactly, as the system has them.
bool existsAsBytes(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray bytesOf(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<int>(n));
    ::close(fd);
    return bytes;
}

struct NameCase
{
    const char* Name;
    QByteArray Bytes;  // the file's name, without directory and extension
    const char* Title; // the tab's title, UTF-8
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << "{Name: " << c.Name << ", Bytes: " << c.Bytes.toHex().constData() << ", Title: " << c.Title << "}";
}

const NameCase Names[] = {
    {"Latin-1 e acute", QByteArray("caf\xe9"), "caf\xc3\xa9"},
    {"two bytes that are no character", QByteArray("\xff\xfe"), "\xc3\xbf\xc3\xbe"},
    {"UTF-8 beside Latin-1", QByteArray("\xc3\xa9-\xe9"), "\xc3\x83\xc2\xa9-\xc3\xa9"},
    {"a cut UTF-8 sequence", QByteArray("x\xe2\x82"), "x\xc3\xa2\xc2\x82"},
    {"plain UTF-8", QByteArray("r\xc3\xa9sum\xc3\xa9"), "r\xc3\xa9sum\xc3\xa9"},
};
} // namespace

using ByteNamedFiles = OpenDocsFixture;

// A trace file and a list file of each name, opened from the command line:
// the tab names the file as the user reads it, a save of the list file goes
// back over the same bytes, and Save As of the trace file writes the name
// chosen, byte for byte.
TEST_F(ByteNamedFiles, OpenAndSaveFromTheCommandLine)
{
    Start();
    for (const NameCase& c : Names)
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        const QByteArray dir = QFile::encodeName(Docs) + "/";
        const QString raw = Raw(QFile::decodeName(c.Bytes + ".tq"));
        ASSERT_TRUE(existsAsBytes(dir + c.Bytes + ".tq"));
        // the file dialog hands back the name chosen in it, byte for byte
        {
            QFileDialog dialog(nullptr, QString(), Docs, QStringLiteral("TQ Raw file (*.tq)"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.selectFile(QFile::decodeName(c.Bytes + ".tq"));
            ASSERT_FALSE(dialog.selectedFiles().isEmpty());
            EXPECT_EQ(dir + c.Bytes + ".tq", QFile::encodeName(dialog.selectedFiles().first()));
        }
        // a directory listing under a name filter (the file dialog's) shows it
        EXPECT_TRUE(
            QDir(Docs).entryList({QStringLiteral("*.tq")}).contains(QFile::decodeName(c.Bytes + ".tq")));
        const QString list = List(QFile::decodeName(c.Bytes + "-list"), 30);
        const QByteArray listBytes = dir + c.Bytes + "-list.tql";
        ASSERT_TRUE(existsAsBytes(listBytes));
        ASSERT_EQ(listBytes, QFile::encodeName(list));

        Window->Incoming().OpenCommandLine(
            {QString::fromLocal8Bit(dir + c.Bytes + ".tq"), QString::fromLocal8Bit(listBytes)});
        const QList<TabTable*> tabs = Documents();
        ASSERT_EQ(2, tabs.size()) << SystemLog().join('\n').toStdString();
        EXPECT_EQ(20, tabs[0]->RecordTable()->RecordCount);
        EXPECT_EQ(30, tabs[1]->RecordTable()->RecordCount);
        EXPECT_EQ(QString::fromUtf8(c.Title), tabs[0]->windowTitle());
        EXPECT_EQ(QString::fromUtf8(c.Title) + "-list", tabs[1]->windowTitle());
        EXPECT_EQ(dir + c.Bytes + ".tq", QByteArray(tabs[0]->RecordTable()->Path()));
        EXPECT_EQ(listBytes, QByteArray(tabs[1]->RecordTable()->Path()));

        // the list file saved over itself: its bookmark is in the file
        const QByteArray before = bytesOf(listBytes);
        tabs[1]->RecordTable()->BookmarkSet(4, true);
        ASSERT_TRUE(tabs[1]->Saving().SaveDocument()) << SystemLog().join('\n').toStdString();
        EXPECT_NE(before, bytesOf(listBytes)) << "the bookmark went elsewhere";
        FileTql reader(listBytes.constData());
        ASSERT_EQ(0, reader.Open());
        EXPECT_EQ(30, reader.TableSize);

        // Save As of the trace file under a new name with the same bytes
        const QByteArray savedBytes = dir + c.Bytes + "-saved.tql";
        Shell.Answers << ScriptedAnswer::File(QFile::decodeName(savedBytes));
        ASSERT_TRUE(tabs[0]->Saving().SaveDocument()) << SystemLog().join('\n').toStdString();
        EXPECT_TRUE(existsAsBytes(savedBytes));
        EXPECT_EQ(savedBytes, QByteArray(tabs[0]->RecordTable()->Path()));
        EXPECT_EQ(QString::fromUtf8(c.Title) + "-saved", tabs[0]->windowTitle());

        // a drop names the file percent-encoded, byte for byte
        const QUrl dropped = QUrl::fromEncoded("file://" + (dir + c.Bytes + ".tq").toPercentEncoding("/"));
        Window->Incoming().TakeDroppedUrls({dropped}, Window);
        WaitForDrop();
        ASSERT_EQ(3, Documents().size()) << dropped.toEncoded().constData();
        EXPECT_EQ(dir + c.Bytes + ".tq", QByteArray(Documents().last()->RecordTable()->Path()));

        for (TabTable* tab : Documents())
        {
            tab->NotSaveData();
            tab->Close();
        }
        QApplication::processEvents();
        ASSERT_TRUE(Documents().isEmpty());
    }
}
