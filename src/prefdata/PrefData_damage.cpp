// A settings or import-formats file that the program would write back with
// less than it held: the file as found is kept beside it before the first
// write, and when that cannot be done, the file is not written in this run.
#include "PrefData.h"

#include "ImportFormat.h"
#include "ShellMessages.h"
#include "inifile.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// --- what a rewrite loses ---

bool isTrailing(char c)
{
    return c != 0 && static_cast<unsigned char>(c) <= 32;
}

// A value that is a whole number (as the readers take it) stands for that
// number however it is spelt: "0x10" written back as "16" loses nothing.
QByteArray numberKey(const QByteArray& value)
{
    if (value.isEmpty() || value.contains('\0')) return value;
    char* end = nullptr;
    errno = 0;
    const long long number = strtoll(value.constData(), &end, 0);
    if (end == value.constData() || *end != 0 || errno != 0) return value;
    return "#" + QByteArray::number(number);
}

// One line as the dialect keeps it, with what a rewrite may change without
// losing anything taken away: leading and trailing blanks, blanks around the
// '=', the spelling of a number. An empty result is a line the dialect
// ignores (blank).
QByteArray canonical(const char* text, int length, bool formats)
{
    int begin = 0;
    while (begin < length && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    if (begin == length || text[begin] == '\n' || text[begin] == '\r') return QByteArray();
    int end = length;
    while (end - begin > 1 && isTrailing(text[end - 1]))
        --end;
    const QByteArray line(text + begin, end - begin);
    if (line[0] == '[' || line[0] == ';' || line[0] == '"') return line;
    const int equals = line.indexOf('=');
    if (equals < 0) return line;
    int keyEnd = equals;
    while (keyEnd > 0 && (line[keyEnd - 1] == ' ' || line[keyEnd - 1] == '\t'))
        --keyEnd;
    const QByteArray key = line.left(keyEnd);
    int valueBegin = equals + 1;
    while (valueBegin < line.size() && (line[valueBegin] == ' ' || line[valueBegin] == '\t'))
        ++valueBegin;
    QByteArray value = line.mid(valueBegin);
    // The import-format loader numbers the formats for its list and loads
    // every format enabled: it writes both back as it decided them.
    if (formats && (key == "Visual" || key == "Enabled")) return key + "=";
    if (value.startsWith('"')) return key + "=" + value;
    QByteArray comment;
    const int semicolon = value.indexOf(';');
    if (semicolon >= 0)
    {
        int valueEnd = semicolon;
        while (valueEnd > 0 && isTrailing(value[valueEnd - 1]))
            --valueEnd;
        comment = value.mid(valueEnd);
        value.truncate(valueEnd);
    }
    return key + "=" + numberKey(value) + comment;
}

struct Section
{
    QByteArray Header;   // the header line; empty for the lines before the first
    QByteArray Identity; // what a section of the rewrite must match
    QList<QByteArray> Lines;
};

// The text in lines as the dialect reads it: ended by a line feed, a
// carriage return and line feed, or a carriage return alone.
QList<Section> sectionsOf(const QByteArray& text, bool formats)
{
    QList<Section> sections;
    sections.append(Section());
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end)
    {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        // a carriage return ends a line as a line feed does; the empty line
        // between the two of a pair is blank
        const char* const next = lineEnd < end ? lineEnd + 1 : end;
        const QByteArray line = canonical(p, static_cast<int>(lineEnd - p), formats);
        p = next;
        if (line.isEmpty()) continue;
        if (line[0] == '[')
        {
            Section section;
            section.Header = line;
            sections.append(section);
        }
        else
            sections.last().Lines.append(line);
    }
    for (Section& section : sections)
    {
        section.Identity = section.Header;
        // The formats are numbered by their place in the list: a format is
        // the same format under another number.
        if (!formats || !section.Header.startsWith("[Format")) continue;
        for (const QByteArray& line : section.Lines)
        {
            if (line.startsWith("Name="))
            {
                section.Identity = line;
                break;
            }
        }
    }
    return sections;
}

struct Lost
{
    QByteArray Header;
    QList<QByteArray> Lines;
};

// The sections of the original whose lines (or whose header) the written
// text no longer holds; order of sections and keys and added lines are no
// loss.
QList<Lost> lostLines(const QByteArray& original, const QByteArray& written, bool formats)
{
    QHash<QByteArray, QList<QHash<QByteArray, int>>> now;
    for (const Section& section : sectionsOf(written, formats))
    {
        QHash<QByteArray, int> lines;
        for (const QByteArray& line : section.Lines)
            ++lines[line];
        now[section.Identity].append(lines);
    }
    QHash<QByteArray, int> seen;
    QList<Lost> lost;
    for (const Section& section : sectionsOf(original, formats))
    {
        if (section.Header.isEmpty() && section.Lines.isEmpty()) continue;
        const int occurrence = seen[section.Identity]++;
        auto kept = now.find(section.Identity);
        Lost gone;
        gone.Header = section.Header;
        if (kept == now.end() || occurrence >= kept->size())
        {
            gone.Lines = section.Lines;
            if (gone.Lines.isEmpty()) gone.Lines.append(section.Header);
        }
        else
        {
            QHash<QByteArray, int>& lines = (*kept)[occurrence];
            for (const QByteArray& line : section.Lines)
            {
                auto count = lines.find(line);
                if (count == lines.end() || *count == 0)
                    gone.Lines.append(line);
                else
                    --*count;
            }
        }
        if (!gone.Lines.isEmpty()) lost.append(gone);
    }
    return lost;
}

QByteArray shown(QByteArray text)
{
    for (char& c : text)
    {
        if (static_cast<unsigned char>(c) < 32) c = '?';
    }
    if (text.size() > 60) text = text.left(57) + "...";
    return text;
}

// A format named for the user: its name as the file holds it, or its
// section and the first line that could not be read.
QString formatName(const QByteArray& original, const Lost& gone)
{
    for (const Section& section : sectionsOf(original, true))
    {
        if (section.Header != gone.Header) continue;
        for (const QByteArray& line : section.Lines)
        {
            if (!line.startsWith("Name=")) continue;
            QByteArray name = line.mid(5);
            name.replace('"', QByteArray());
            return "\"" + QString::fromUtf8(shown(name)) + "\" " + QString::fromUtf8(shown(gone.Header));
        }
    }
    return QString::fromUtf8(shown(gone.Header) + " " + shown(gone.Lines.first()));
}

class TextOut : public Halvo::TextIo
{
public:
    QByteArray Text;
    char* ReadLine() override { return nullptr; }
    void Write(char c) override { Text += c; }
    void Write(const char* data, size_t length) override { Text.append(data, static_cast<int>(length)); }

protected:
    void WriteV(const char* format, va_list args) override __attribute__((format(printf, 2, 0)))
    {
        va_list again;
        va_copy(again, args);
        const int length = vsnprintf(nullptr, 0, format, again);
        va_end(again);
        if (length <= 0) return;
        QByteArray text(length + 1, 0);
        vsnprintf(text.data(), static_cast<size_t>(length) + 1, format, args);
        Text.append(text.constData(), length);
    }
};

QByteArray fullText(Halvo::IniParser& ini)
{
    TextOut out;
    const uint8_t modified = ini.Modified;
    ini.Flush(out, false, true);
    ini.Modified = modified;
    return out.Text;
}

// --- the copy ---

bool holds(const QByteArray& path, const QByteArray& content)
{
    QFile file(QFile::decodeName(path));
    if (file.size() != content.size() || !file.open(QIODevice::ReadOnly)) return false;
    return file.readAll() == content;
}

bool writeAll(int fd, const QByteArray& content)
{
    const char* p = content.constData();
    size_t left = static_cast<size_t>(content.size());
    while (left > 0)
    {
        const ssize_t done = write(fd, p, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        left -= static_cast<size_t>(done);
    }
    return fsync(fd) == 0;
}

// Writes content to path, which must not exist: a name that appears
// meanwhile is never replaced. 0, or the system's error number.
int writeNew(const QByteArray& path, const QByteArray& content)
{
    QByteArray temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return errno;
    const bool written = writeAll(fd, content);
    int error = written ? 0 : (errno ? errno : EIO);
    close(fd);
    if (!error && link(temporary.constData(), path.constData()) != 0)
    {
        error = errno;
        if (error != EEXIST)
        {
            // a file system without hard links: create the name exclusively
            const int direct = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (direct < 0)
                error = errno;
            else
            {
                error = writeAll(direct, content) ? 0 : (errno ? errno : EIO);
                close(direct);
                if (error) unlink(path.constData());
            }
        }
    }
    unlink(temporary.constData());
    return error;
}

struct Kept
{
    QByteArray Path;
    int Error = 0;
    bool Made = false; // false when an earlier copy already holds the same bytes
};

// target.damaged, or target.damaged.N when earlier copies are there: an
// earlier copy is never replaced. Something else of that name (a directory,
// a link) is no copy of ours: the copy then cannot be made.
Kept keepCopy(const QByteArray& target, const QByteArray& content)
{
    Kept kept;
    const QByteArray base = target + ".damaged";
    for (int n = 0; n < 1000; ++n)
    {
        kept.Path = n == 0 ? base : base + "." + QByteArray::number(n);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            struct stat status;
            if (lstat(kept.Path.constData(), &status) == 0)
            {
                if (!S_ISREG(status.st_mode))
                {
                    kept.Error = S_ISDIR(status.st_mode) ? EISDIR : EEXIST;
                    return kept;
                }
                if (holds(kept.Path, content)) return kept;
                break;
            }
            if (errno != ENOENT)
            {
                kept.Error = errno;
                return kept;
            }
            kept.Error = writeNew(kept.Path, content);
            if (kept.Error != EEXIST)
            {
                kept.Made = kept.Error == 0;
                return kept;
            }
            kept.Error = 0; // made meanwhile by someone else: look at it again
        }
    }
    kept.Error = EEXIST;
    return kept;
}

} // namespace

PrefGlobal::Keeping PrefGlobal::KeepDamaged(Halvo::IniFile& file, const QByteArray& written, bool formats)
{
    const QByteArray original = QByteArray::fromStdString(file.Found);
    std::string().swap(file.Found); // compared once, at the start that read it
    if (IniFilePath.isEmpty() || original.isEmpty()) return Keeping::Whole;
    const QList<Lost> lost = lostLines(original, written, formats);
    if (lost.isEmpty()) return Keeping::Whole;

    const QString path = QFile::decodeName(file.GetPath());
    const Kept kept = keepCopy(file.GetPath(), original);
    const QString copy = QFile::decodeName(kept.Path);
    if (kept.Error != 0)
    {
        file.Held = 1;
        ShellMessages::Report(
            QString(formats ? "The damaged import formats file cannot be kept as %1: %2; the import formats of "
                              "this run are not saved to %3"
                            : "The damaged settings file cannot be kept as %1: %2; the settings of this run are "
                              "not saved to %3")
                .arg(copy, QString::fromLocal8Bit(strerror(kept.Error)), path));
        return Keeping::Held;
    }
    if (!kept.Made) return Keeping::Kept;
    if (!formats)
    {
        ShellMessages::Current().PrintToSystemLog("Settings file had damaged lines; the original is kept as " +
                                                  copy);
        return Keeping::Kept;
    }
    QStringList names;
    for (const Lost& gone : lost)
        names << formatName(original, gone);
    ShellMessages::Current().PrintToSystemLog("Import formats file had damaged lines; the original is kept as " +
                                              copy + "; not read whole: " + names.join(", "));
    return Keeping::Kept;
}

PrefGlobal::Keeping PrefGlobal::KeepDamagedSettings()
{
    return KeepDamaged(Ini(), fullText(Ini()), false);
}

PrefGlobal::Keeping PrefGlobal::KeepDamagedFormats(const std::vector<ImportFormatData>& list)
{
    // What a save would write now: the file as read with the formats as loaded.
    Halvo::IniParser stored;
    stored.Construct(IniImport().Found.data(), IniImport().Found.size());
    stored.DropRepeatedSections();
    ImportStoreFormats(stored, list);
    return KeepDamaged(IniImport(), fullText(stored), true);
}
