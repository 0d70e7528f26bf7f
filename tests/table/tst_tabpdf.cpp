// The PDF export: pages of 55 rows under a title line, the closing line and
// the opening of the file, a cancel that keeps the pages done, a failed
// writer that keeps the previous file, and pictures embedded once.
#include "Resources.h"
#include "TabDockFixture.h"
#include "TabTableModel.h"
#include "VtlGlobals.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
        std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(c.Rows), -2);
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
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(60), -2);
    const QString pdf = f.Export(*tab, "titles.pdf");
    const QString title = tab->TableModel()->headerData(0, Qt::Horizontal).toString();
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
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(500), -2);
    f.Shell.ProgressCancelAt = 1;
    const QString pdf = f.Export(*tab, "cut.pdf");
    EXPECT_EQ(2, pages(pdf)) << "100 rows";
    EXPECT_TRUE(f.Shell.SystemLog.filter(QStringLiteral("created")).isEmpty());
    EXPECT_TRUE(f.Shell.DesktopOpens.isEmpty());
    EXPECT_EQ(1, tab->RecordTable()->RefCount) << "the export's reference is given back";
}

// A writer whose commit fails (the disk full) leaves the previous file and
// reports it; nothing is opened.
TEST(TabPdf, AFailedWriterKeepsThePreviousFile)
{
    PdfFixture f;
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(3000), -2);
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

// The export looks at its target again before the rename at its end: a
// FIFO that took the name while the window had its events is left as it
// is, and the export says why; nothing is opened.
TEST(TabPdf, WhatTookTheNameDuringTheExportIsLeft)
{
    PdfFixture f;
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(300), -2);
    const QString pdf = f.Path("swapped.pdf");
    const QByteArray name = QFile::encodeName(pdf);
    bool swapped = false;
    f.Shell.DuringProgress = [&](int)
    {
        if (!swapped) swapped = mkfifo(name.constData(), 0600) == 0;
    };
    f.Shell.Answers << ScriptedAnswer::File(pdf) << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    tab->SavePdfFile();
    ASSERT_TRUE(swapped) << "the export handed the window its events";
    struct stat after;
    ASSERT_EQ(0, lstat(name.constData(), &after));
    EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the FIFO was renamed over";
    EXPECT_EQ(QStringList{QStringLiteral("Cannot write %1: Not a regular file").arg(pdf)}, f.Shell.SystemLog);
    EXPECT_TRUE(f.Shell.DesktopOpens.isEmpty());
    EXPECT_TRUE(f.Shell.Answers.isEmpty());
    EXPECT_EQ(QStringList{QStringLiteral("swapped.pdf")},
              QDir(QString::fromStdString(f.Dir.Path))
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden))
        << "no temporary file is left";
}

// The marker pictures are embedded once per export: marking every row adds
// little to the file, and every further page adds about as much as the last.
TEST(TabPdf, PicturesAreEmbeddedOnce)
{
    PdfFixture f;
    auto sizeOf = [&](int rows, bool marked, const char* name)
    {
        std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(rows), -2);
        if (marked)
            for (int r = 0; r < rows; ++r)
            {
                tab->RecordTable()->BookmarkSet(r, true);
                (*tab->RecordTable())[r].Error = 1;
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

namespace
{
// A word of a page's text layer, in points from the page's top left.
struct Word
{
    int Page;
    double Left, Top, Right, Bottom;
    QString Text;
};

QList<Word> words(const QString& pdf)
{
    const QString html = poppler(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    QList<Word> found;
    int page = 0;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto m = tag.globalMatch(html); m.hasNext();)
    {
        const QRegularExpressionMatch w = m.next();
        if (w.captured(0).startsWith(QLatin1String("<page")))
        {
            ++page;
            continue;
        }
        found.append({page, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                      w.captured(4).toDouble(), w.captured(5)});
    }
    return found;
}

// Rows whose TEXT holds the given numbers of lines "r<row>l<line>", and,
// with longNames, whose name fields are longer than their columns (a record
// holds 383 bytes of text in all).
TqTable* linesTable(const std::vector<int>& lines, bool longNames = true)
{
    auto* table = new TqTable(nullptr, "doc", prefTqTable);
    for (size_t r = 0; r < lines.size(); ++r)
    {
        QStringList text;
        for (int l = 1; l <= lines[r]; ++l)
            text << QStringLiteral("r%1l%2").arg(r + 1).arg(l);
        const QByteArray body = text.join('\n').toUtf8();
        const QByteArray name =
            longNames ? "n" + QByteArray::number(int(r + 1)) + "_" + QByteArray(40, 'w') : "";
        const char* strings[TQFLD_Nums] = {"",
                                           "",
                                           name.constData(),
                                           name.constData(),
                                           name.constData(),
                                           name.constData(),
                                           name.constData(),
                                           body.constData(),
                                           "",
                                           ""};
        TqdRecord* record = table->NewRecord();
        record->SetTextValues(strings, nullptr);
        record->ProcessLine4Client(false);
        record->Time = 10 * (r + 1);
    }
    table->ClearChanged();
    return table;
}
} // namespace

// Rows of 1, 2 and 5 lines, and one of 9 lines with less room left on its
// page: every line is printed, each row below the last, no two rows' texts
// and no two cells' texts overlap, and the row that does not fit moves whole
// to the next page.
TEST(TabPdf, RowsAreAsHighAsTheirLinesAndNeverOverlap)
{
    std::vector<int> lines = {1, 2, 5, 1};
    // one-line rows up to 50 lines on the second page: 5 left there
    for (int sum = 9; sum < 55 + 50; ++sum)
        lines.push_back(1);
    lines.push_back(9);
    lines.push_back(1);
    int used = 0;
    int page = 1;
    std::vector<int> pageOf;
    for (int n : lines)
    {
        if (used + n > 55)
        {
            ++page;
            used = 0;
        }
        pageOf.push_back(page);
        used += n;
    }
    ASSERT_EQ(pageOf[pageOf.size() - 2], pageOf[pageOf.size() - 3] + 1) << "the 9-line row needs a new page";
    PdfFixture f;
    std::unique_ptr<TabTable> tab = shellTabOver(linesTable(lines), -2);
    const QString pdf = f.Export(*tab, "lines.pdf");
    EXPECT_EQ(page, pages(pdf));
    const QList<Word> all = words(pdf);
    static const QRegularExpression lineWord(R"(^r(\d+)l(\d+)$)");
    struct Box
    {
        int Page = 0;
        double Top = 1e9, Bottom = -1;
        std::vector<double> LineTops;
    };
    std::vector<Box> rows(lines.size());
    for (const Word& w : all)
    {
        const QRegularExpressionMatch m = lineWord.match(w.Text);
        if (!m.hasMatch()) continue;
        Box& row = rows[m.captured(1).toInt() - 1];
        EXPECT_EQ(m.captured(2).toInt(), static_cast<int>(row.LineTops.size()) + 1) << w.Text.toStdString();
        row.Page = w.Page;
        row.Top = std::min(row.Top, w.Top);
        row.Bottom = std::max(row.Bottom, w.Bottom);
        row.LineTops.push_back(w.Top);
    }
    for (size_t r = 0; r < rows.size(); ++r)
    {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(lines[r], static_cast<int>(rows[r].LineTops.size())) << "every line printed";
        EXPECT_EQ(pageOf[r], rows[r].Page);
        EXPECT_TRUE(std::is_sorted(rows[r].LineTops.begin(), rows[r].LineTops.end()));
        if (r > 0 && rows[r].Page == rows[r - 1].Page)
        {
            EXPECT_GT(rows[r].Top, rows[r - 1].Bottom) << "below the row before";
        }
        else if (r > 0)
        {
            EXPECT_LT(rows[r].Top, rows[0].Top + 1) << "at the top of its page";
        }
    }
    // On every printed line the cells' words stand apart, the long names cut
    // with an ellipsis.
    QMap<QPair<int, int>, QList<Word>> byLine;
    int elided = 0;
    for (const Word& w : all)
    {
        byLine[{w.Page, qRound(w.Top * 10)}] << w;
        if (w.Text.contains(QChar(0x2026))) ++elided;
    }
    EXPECT_GT(elided, 0);
    for (QList<Word> line : byLine)
    {
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.Left < b.Left; });
        for (int i = 1; i < line.size(); ++i)
            EXPECT_LE(line[i - 1].Right, line[i].Left)
                << line[i - 1].Text.toStdString() << " runs into " << line[i].Text.toStdString();
    }
}

// A row of more lines than a page holds is printed on as many pages, none
// of its lines lost.
TEST(TabPdf, ARowHigherThanAPageGoesOnOverPages)
{
    PdfFixture f;
    std::unique_ptr<TabTable> tab = shellTabOver(linesTable({1, 60, 1}, false), -2);
    const QString pdf = f.Export(*tab, "tall.pdf");
    EXPECT_EQ(3, pages(pdf));
    QSet<QString> seen;
    for (const Word& w : words(pdf))
        seen.insert(w.Text);
    for (int l = 1; l <= 60; ++l)
        EXPECT_TRUE(seen.contains(QStringLiteral("r2l%1").arg(l))) << l;
    EXPECT_TRUE(seen.contains(QStringLiteral("r3l1")));
}
