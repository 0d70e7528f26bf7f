// The PDF export: pages of 55 rows under a title line, the closing line and
// the opening of the file, a cancel that keeps the pages done, a failed
// writer that keeps the previous file, and pictures embedded once.
#include "Resources.h"
#include "TabDockFixture.h"
#include "TabTableModel.h"
#include "VtlGlobals.h"
#include "file_size_limit.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tabsave;

namespace
{
// The output of a poppler tool on a file.
QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pages(const QString& pdf)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

struct PdfFixture : SaveFixture
{
    PdfFixture()
    {
        Resources::Register();
        VtlGlobals::LoadPixmaps();
    }
    ~PdfFixture() { VtlGlobals::ReleasePixmaps(); }
    // Exports the tab into name, answering the file dialog.
    QString Export(TabTable& tab, const char* name)
    {
        const QString path = Path(name);
        Shell.Answers << ScriptedAnswer::File(path);
        tab.SavePdfFile();
        return path;
    }
};
} // namespace

TEST(TabPdf, FiftyFiveRowsMakeAPageUnderATitleLine)
{
    struct Case
    {
        int Rows;
        int Pages;
    } cases[] = {{0, 1}, {55, 1}, {56, 2}, {111, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Rows);
        PdfFixture f;
        std::unique_ptr<TabTable> tab = tabOver(tableOf(c.Rows), -2);
        const QString pdf = f.Export(*tab, "rows");
        EXPECT_EQ(f.Path("rows.pdf"), pdf + ".pdf");
        EXPECT_EQ(c.Pages, pages(pdf + ".pdf"));
        const QString done = QStringLiteral("File \"%1.pdf\" with %2 records created").arg(pdf).arg(c.Rows);
        EXPECT_EQ(QStringList{done}, f.Shell.SystemLog.filter(QStringLiteral("records created")));
        EXPECT_TRUE(f.Shell.StatusBar.contains(done));
        EXPECT_EQ(QStringList{pdf + ".pdf"}, f.Shell.DesktopOpens);
        ASSERT_EQ(1, f.Shell.Progresses.size());
        EXPECT_EQ(QStringLiteral("Exporting to PDF..."), f.Shell.Progresses[0].Label);
        EXPECT_EQ(QStringLiteral("Abort export"), f.Shell.Progresses[0].CancelText);
        EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {pdf + ".pdf"}).contains(QLatin1String("(A3)")));
    }
}

TEST(TabPdf, EveryPageBeginsWithTheTitleLine)
{
    PdfFixture f;
    std::unique_ptr<TabTable> tab = tabOver(tableOf(60), -2);
    const QString pdf = f.Export(*tab, "titles.pdf");
    const QString title = tab->Model->headerData(0, Qt::Horizontal).toString();
    ASSERT_FALSE(title.isEmpty());
    for (const char* page : {"1", "2"})
    {
        const QString text =
            poppler(QStringLiteral("pdftotext"), {"-f", page, "-l", page, "-layout", pdf, "-"}).trimmed();
        EXPECT_TRUE(text.startsWith(title)) << page << ": " << text.left(80).toStdString();
    }
    const QString second = poppler(QStringLiteral("pdftotext"), {"-f", "2", "-l", "2", "-layout", pdf, "-"});
    EXPECT_TRUE(second.contains(QRegularExpression("\\b56\\b"))) << "row numbers go on";
}

// A cancel after the first hundred rows keeps their pages, without a word.
TEST(TabPdf, ACancelKeepsThePagesDone)
{
    PdfFixture f;
    std::unique_ptr<TabTable> tab = tabOver(tableOf(500), -2);
    f.Shell.ProgressCancelAt = 1;
    const QString pdf = f.Export(*tab, "cut.pdf");
    EXPECT_EQ(2, pages(pdf)) << "100 rows";
    EXPECT_TRUE(f.Shell.SystemLog.filter(QStringLiteral("created")).isEmpty());
    EXPECT_TRUE(f.Shell.DesktopOpens.isEmpty());
    EXPECT_EQ(1, tab->Table->RefCount) << "the export's reference is given back";
}

// A writer whose commit fails (the disk full) leaves the previous file and
// reports it; nothing is opened.
TEST(TabPdf, AFailedWriterKeepsThePreviousFile)
{
    PdfFixture f;
    std::unique_ptr<TabTable> tab = tabOver(tableOf(3000), -2);
    const QString pdf = f.Path("kept.pdf");
    writeAll(pdf, "the previous export");
    f.Shell.Answers << ScriptedAnswer::File(pdf) << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    {
        vtltest::FileSizeLimit limit(16384);
        ASSERT_TRUE(limit.Holds());
        tab->SavePdfFile();
    }
    EXPECT_EQ(QByteArray("the previous export"), readBytes(pdf));
    EXPECT_EQ(QStringList{QStringLiteral("Cannot write %1: File too large").arg(pdf)}, f.Shell.SystemLog);
    EXPECT_TRUE(f.Shell.DesktopOpens.isEmpty());
    EXPECT_TRUE(f.Shell.Answers.isEmpty());
}

// The marker pictures are embedded once per export: marking every row adds
// little to the file, and every further page adds about as much as the last.
TEST(TabPdf, PicturesAreEmbeddedOnce)
{
    PdfFixture f;
    auto sizeOf = [&](int rows, bool marked, const char* name)
    {
        std::unique_ptr<TabTable> tab = tabOver(tableOf(rows), -2);
        if (marked)
            for (int r = 0; r < rows; ++r)
            {
                tab->Table->BookmarkSet(r, true);
                (*tab->Table)[r].Error = 1;
            }
        return QFileInfo(f.Export(*tab, name)).size();
    };
    const qint64 plain = sizeOf(55 * 20, false, "plain.pdf");
    const qint64 marked = sizeOf(55 * 20, true, "marked.pdf");
    EXPECT_LT(marked - plain, 20 * 55 * 200) << plain << " " << marked;
    const qint64 ten = sizeOf(55 * 10, true, "ten.pdf");
    const qint64 fifty = sizeOf(55 * 50, true, "fifty.pdf");
    const qint64 hundred = sizeOf(55 * 100, true, "hundred.pdf");
    const double early = double(fifty - ten) / 40;
    const double late = double(hundred - fifty) / 50;
    EXPECT_LT(late, early * 1.3);
    EXPECT_GT(late, early * 0.7);
}
