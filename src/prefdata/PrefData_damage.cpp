// A settings or import-formats file that the program would write back with
// less than it held: the file as found is kept beside it before the first
// write, and when that cannot be done, the file is not written in this run.
#include "PrefData.h"

#include "ImportFormat.h"
#include "IniValues.h"
#include "ShellMessages.h"
#include "inifile.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A value that the settings' reader takes as a number, whole, stands for
// that number however it is spelt: "0x10" written back as "16" loses
// nothing. A value the reader takes only in part ("3x" read as 3, "08" as 0)
// or not at all stays as it is spelt, so that its rewrite counts as a loss.
void appendNumber(std::string& out, const char* value, size_t length)
{
    const std::string text(value, length);
    const char* const begin = text.c_str();
    const char* end = begin;
    int64_t number = 0;
    if (IniValues::ParseInt64(begin, number, &end) && end == begin + text.size())
    {
        out += '#';
        out += std::to_string(number);
        return;
    }
    out.append(value, length);
}

// One line as the dialect keeps it, without what a rewrite may change
// without losing anything: leading and trailing blanks, blanks around the
// '=', the spelling of a number. False for a line the dialect ignores.
bool canonical(std::string& out, const char* text, size_t length, bool formats)
{
    out.clear();
    size_t begin = 0;
    while (begin < length && isBlank(text[begin]))
        ++begin;
    if (begin == length || text[begin] == '\n' || text[begin] == '\r') return false;
    size_t end = length;
    while (end - begin > 1 && isTrailing(text[end - 1]))
        --end;
    const char* const line = text + begin;
    const size_t size = end - begin;
    const char* const equals = line[0] == '[' || line[0] == ';' || line[0] == '"'
                                   ? nullptr
                                   : static_cast<const char*>(memchr(line, '=', size));
    if (!equals)
    {
        out.assign(line, size);
        return true;
    }
    size_t keyEnd = static_cast<size_t>(equals - line);
    while (keyEnd > 0 && isBlank(line[keyEnd - 1]))
        --keyEnd;
    out.assign(line, keyEnd);
    out += '=';
    // The import-format loader numbers the formats for its list and loads
    // every format enabled: it writes both back as it decided them.
    if (formats && (out == "Visual=" || out == "Enabled=")) return true;
    size_t valueBegin = static_cast<size_t>(equals - line) + 1;
    while (valueBegin < size && isBlank(line[valueBegin]))
        ++valueBegin;
    const char* const value = line + valueBegin;
    const size_t valueLength = size - valueBegin;
    if (valueLength > 0 && value[0] == '"')
    {
        out.append(value, valueLength);
        return true;
    }
    const char* const semicolon = static_cast<const char*>(memchr(value, ';', valueLength));
    size_t valueEnd = semicolon ? static_cast<size_t>(semicolon - value) : valueLength;
    if (semicolon)
    {
        while (valueEnd > 0 && isTrailing(value[valueEnd - 1]))
            --valueEnd;
    }
    appendNumber(out, value, valueEnd);
    out.append(value + valueEnd, valueLength - valueEnd);
    return true;
}

uint64_t mix(uint64_t a, uint64_t b)
{
    uint64_t x = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

uint64_t hashOf(const std::string& text)
{
    return std::hash<std::string_view>()(std::string_view(text));
}

struct TextLine
{
    uint32_t Offset;
    uint32_t Length;
    uint64_t Hash; // of the canonical line
};

struct TextSection
{
    int Header = -1; // its header line, -1 for the lines before the first header
    int Name = -1;   // a format's "Name" line
    uint32_t First = 0;
    uint32_t Count = 0;
    uint64_t Key = 0; // what a section of the rewrite must match, with its occurrence
};

// The text in lines as the dialect reads them (ended by a line feed or a
// carriage return), in sections. A section is matched by its header, a
// format by its name: the formats are numbered by their place in the list,
// so a format is the same format under another number.
struct Text
{
    std::vector<TextLine> Lines;
    std::vector<TextSection> Sections;
    const QByteArray& Bytes;
    const bool Formats;

    Text(const QByteArray& bytes, bool formats) : Bytes(bytes), Formats(formats)
    {
        const char* const begin = bytes.constData();
        const char* const end = begin + bytes.size();
        // sized once: a settings file may hold a great many lines
        size_t lineCount = 1;
        size_t headerCount = 1;
        for (const char* p = begin; p < end; ++p)
        {
            if (*p != '\n' && *p != '\r') continue;
            ++lineCount;
            if (p + 1 < end && p[1] == '[') ++headerCount;
        }
        Lines.reserve(lineCount);
        Sections.reserve(headerCount + 1);
        std::vector<uint64_t> identity;
        identity.reserve(headerCount + 1);
        std::vector<bool> isFormat;
        isFormat.reserve(headerCount + 1);
        Sections.emplace_back();
        identity.push_back(hashOf(std::string()));
        isFormat.push_back(false);
        std::string line;
        for (const char* p = begin; p < end;)
        {
            const char* lineEnd = p;
            while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
                ++lineEnd;
            const bool kept = canonical(line, p, static_cast<size_t>(lineEnd - p), formats);
            const uint32_t offset = static_cast<uint32_t>(p - begin);
            const uint32_t length = static_cast<uint32_t>(lineEnd - p);
            p = lineEnd < end ? lineEnd + 1 : end;
            if (!kept) continue;
            const uint64_t hash = hashOf(line);
            if (line[0] == '[')
            {
                TextSection section;
                section.Header = static_cast<int>(Lines.size());
                section.First = static_cast<uint32_t>(Lines.size()) + 1;
                Sections.push_back(section);
                identity.push_back(hash);
                isFormat.push_back(formats && line.compare(0, 7, "[Format") == 0);
                Lines.push_back({offset, length, hash});
                continue;
            }
            TextSection& section = Sections.back();
            if (isFormat.back() && section.Name < 0 && line.compare(0, 5, "Name=") == 0)
            {
                section.Name = static_cast<int>(Lines.size());
                identity.back() = mix(hash, 1);
            }
            ++section.Count;
            Lines.push_back({offset, length, hash});
        }
        // the n-th section of an identity matches the n-th of the rewrite
        std::vector<std::pair<uint64_t, uint32_t>> order;
        order.reserve(Sections.size());
        for (uint32_t i = 0; i < Sections.size(); ++i)
            order.emplace_back(identity[i], i);
        std::sort(order.begin(), order.end());
        uint64_t occurrence = 0;
        for (size_t i = 0; i < order.size(); ++i)
        {
            occurrence = i > 0 && order[i].first == order[i - 1].first ? occurrence + 1 : 0;
            Sections[order[i].second].Key = mix(order[i].first, occurrence);
        }
    }

    QByteArray LineText(int index) const
    {
        std::string text;
        canonical(text, Bytes.constData() + Lines[static_cast<size_t>(index)].Offset,
                  Lines[static_cast<size_t>(index)].Length, Formats);
        return QByteArray::fromStdString(text);
    }
};

// Marks a section as there, lines or none.
constexpr uint64_t Present = 0x5EC7;

struct Lost
{
    QByteArray Header;
    QByteArray Name; // a format's "Name" line as the file holds it
    QList<QByteArray> Lines;
};

// The sections of the original whose lines (or whose header) the written
// text no longer holds; order of sections and keys and added lines are no
// loss. Linear but for two sorts, with no allocation per line.
QList<Lost> lostLines(const QByteArray& original, const QByteArray& written, bool formats)
{
    const Text now(written, formats);
    std::vector<uint64_t> kept;
    kept.reserve(now.Lines.size() + now.Sections.size());
    for (const TextSection& section : now.Sections)
    {
        kept.push_back(mix(section.Key, Present));
        for (uint32_t i = 0; i < section.Count; ++i)
            kept.push_back(mix(section.Key, now.Lines[section.First + i].Hash));
    }
    std::sort(kept.begin(), kept.end());

    const Text found(original, formats);
    // (key, line index; or for a section without lines, -1 - section index)
    std::vector<std::pair<uint64_t, int64_t>> wanted;
    wanted.reserve(found.Lines.size());
    for (size_t s = 0; s < found.Sections.size(); ++s)
    {
        const TextSection& section = found.Sections[s];
        if (section.Count == 0)
        {
            if (section.Header >= 0)
                wanted.emplace_back(mix(section.Key, Present), -1 - static_cast<int64_t>(s));
            continue;
        }
        for (uint32_t i = 0; i < section.Count; ++i)
            wanted.emplace_back(mix(section.Key, found.Lines[section.First + i].Hash), section.First + i);
    }
    std::sort(wanted.begin(), wanted.end());

    std::vector<int64_t> gone;
    size_t k = 0;
    for (const auto& line : wanted)
    {
        while (k < kept.size() && kept[k] < line.first)
            ++k;
        if (k < kept.size() && kept[k] == line.first)
            ++k;
        else
            gone.push_back(line.second);
    }
    if (gone.empty()) return {};

    // in the file's order, by section
    std::vector<std::pair<size_t, int64_t>> bySection;
    for (const int64_t g : gone)
    {
        if (g < 0)
        {
            bySection.emplace_back(static_cast<size_t>(-1 - g), -1);
            continue;
        }
        const auto at =
            std::upper_bound(found.Sections.begin(), found.Sections.end(), static_cast<uint32_t>(g),
                             [](uint32_t line, const TextSection& s) { return line < s.First; });
        bySection.emplace_back(static_cast<size_t>(at - found.Sections.begin()) - 1, g);
    }
    std::sort(bySection.begin(), bySection.end());
    QList<Lost> lost;
    size_t last = SIZE_MAX;
    for (const auto& entry : bySection)
    {
        const TextSection& section = found.Sections[entry.first];
        if (entry.first != last)
        {
            Lost part;
            if (section.Header >= 0) part.Header = found.LineText(section.Header);
            if (section.Name >= 0) part.Name = found.LineText(section.Name);
            lost.append(part);
            last = entry.first;
        }
        lost.last().Lines.append(entry.second < 0 ? lost.last().Header
                                                  : found.LineText(static_cast<int>(entry.second)));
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
QString formatName(const Lost& gone)
{
    if (!gone.Name.isEmpty())
    {
        QByteArray name = gone.Name.mid(5);
        name.replace('"', QByteArray());
        return "\"" + QString::fromUtf8(shown(name)) + "\" " + QString::fromUtf8(shown(gone.Header));
    }
    return QString::fromUtf8(shown(gone.Header) + " " + shown(gone.Lines.first()));
}

// What the System Log names as not read: the settings' sections the
// reading rule did not reach, or the formats not read whole.
QString notRead(const QList<Lost>& lost, bool formats, const QStringList& unread)
{
    if (!formats) return unread.isEmpty() ? QString() : "; sections not read: " + unread.join(", ");
    QStringList names;
    for (const Lost& gone : lost)
        names << formatName(gone);
    return "; not read whole: " + names.join(", ");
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
            const int direct =
                open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

// --- numbered sections the reading rule does not reach ---

// Whether name is prefix followed by a decimal number and nothing else.
bool isNumbered(const char* name, const char* prefix)
{
    const size_t length = strlen(prefix);
    if (strncmp(name, prefix, length) != 0) return false;
    const char* digits = name + length;
    if (!*digits) return false;
    for (; *digits; ++digits)
    {
        if (*digits < '0' || *digits > '9') return false;
    }
    return true;
}

// The names prefix0, prefix1, ... up to the first one missing: what a
// numbered list's reader takes.
void addReached(const Halvo::IniParser& ini, const char* prefix, int from, QSet<QByteArray>& reached)
{
    for (int n = from;; ++n)
    {
        const QByteArray name = prefix + QByteArray::number(n);
        if (!ini.FindSection(name.constData())) break;
        reached.insert(name);
    }
}

bool holdsControlByte(const char* name)
{
    for (; *name; ++name)
    {
        const unsigned char c = static_cast<unsigned char>(*name);
        if (c < 32 || c == 127) return true;
    }
    return false;
}

} // namespace

QStringList PrefGlobal::DropUnreadSections(Halvo::IniParser& ini, bool formats)
{
    static const char* const settingsLists[] = {"Script", "SaveDocks.Dock"};
    QSet<QByteArray> reached;
    if (formats)
    {
        // the predefined format's section, then the user's from 1 on
        for (int n = 0; n < ImportPredefineCount; ++n)
            reached.insert("Format" + QByteArray::number(n));
        addReached(ini, "Format", ImportPredefineCount, reached);
    }
    else
    {
        for (const char* prefix : settingsLists)
            addReached(ini, prefix, 0, reached);
    }
    QList<QByteArray> unread;
    for (const Halvo::DListEnt* e = ini.Sections.First; e; e = e->Next)
    {
        const auto* section = static_cast<const Halvo::IniSection*>(e);
        if (!section->HasHeader) continue;
        // The formats file holds formats only: any other section is one
        // whose header was damaged. The settings file's own sections are
        // many; what stands for a list entry is a numbered name, or a name
        // no header of ours holds (a control byte). Only those are looked
        // up, so that a start over many sections makes no text of each.
        bool drop = formats || holdsControlByte(section->Name);
        for (const char* prefix : settingsLists)
            drop = drop || isNumbered(section->Name, prefix);
        if (drop && !reached.contains(section->Name)) unread.append(section->Name);
    }
    QStringList names;
    for (const QByteArray& name : unread)
    {
        ini.DeleteSection(name.constData());
        names << QString::fromUtf8("[" + shown(name) + "]");
    }
    return names;
}

QByteArray PrefGlobal::FullText(Halvo::IniParser& ini)
{
    TextOut out;
    const uint8_t modified = ini.Modified;
    ini.Flush(out, false, true);
    ini.Modified = modified;
    return out.Text;
}

PrefGlobal::Keeping PrefGlobal::KeepDamaged(Halvo::IniFile& file, const QByteArray& written, bool formats,
                                            const QStringList& unread)
{
    const QByteArray original = QByteArray::fromStdString(file.Found);
    std::string().swap(file.Found); // compared once, at the start that read it
    if (IniFilePath.isEmpty() || original.isEmpty() || original == written) return Keeping::Whole;
    const QList<Lost> lost = lostLines(original, written, formats);
    if (lost.isEmpty()) return Keeping::Whole;

    const QString path = QFile::decodeName(file.GetPath());
    // A file not written in this run (held at binding) loses nothing and
    // needs no copy; but the run goes without what it could not read.
    if (file.IsHeld())
    {
        ShellMessages::Current().PrintToSystemLog(
            QString(formats ? "Import formats file %1 had damaged lines; it is left as it is in this run"
                            : "Settings file %1 had damaged lines; it is left as it is in this run")
                .arg(path) +
            notRead(lost, formats, unread));
        return Keeping::Held;
    }
    const Kept kept = keepCopy(file.GetPath(), original);
    const QString copy = QFile::decodeName(kept.Path);
    if (kept.Error != 0)
    {
        file.Hold(Halvo::IniHold::Damaged, Halvo::FileError::System(kept.Error));
        ShellMessages::Report(
            QString(formats
                        ? "The damaged import formats file cannot be kept as %1: %2; the import formats of "
                          "this run are not saved to %3"
                        : "The damaged settings file cannot be kept as %1: %2; the settings of this run are "
                          "not saved to %3")
                .arg(copy, QString::fromLocal8Bit(strerror(kept.Error)), path) +
            (unread.isEmpty() ? QString() : "; sections not read: " + unread.join(", ")));
        return Keeping::Held;
    }
    if (!kept.Made) return Keeping::Kept;
    ShellMessages::Current().PrintToSystemLog(
        QString(formats ? "Import formats file had damaged lines; the original is kept as "
                        : "Settings file had damaged lines; the original is kept as ") +
        copy + notRead(lost, formats, unread));
    return Keeping::Kept;
}

PrefGlobal::Keeping PrefGlobal::KeepDamagedSettings(const QStringList& unread)
{
    return KeepDamaged(Ini(), FullText(Ini()), false, unread);
}

PrefGlobal::Keeping PrefGlobal::KeepDamagedFormats(const std::vector<ImportFormatData>& list)
{
    // What a save would write now: the file as read with the formats as loaded.
    Halvo::IniParser stored;
    stored.Construct(IniImport().Found.data(), IniImport().Found.size());
    stored.DropRepeatedSections();
    DropUnreadSections(stored, true);
    ImportStoreFormats(stored, list);
    return KeepDamaged(IniImport(), FullText(stored), true, QStringList());
}
