/*
 * Cuts marked elements out of HTML pages by plain text search, with no parser behind it, so it
 * relies on the pages being written in a fixed form. markedExamples does the main work: it walks
 * the pages in name order, finds each opening tag, and collects the content, the data attributes
 * and the neighbouring table cell. A table's content is left encoded and goes on to tableCells,
 * which cuts it into rows and cells. In both, entities are decoded only after the cutting, since a
 * decoded "<" could pass for a tag. Nothing is kept between calls.
 */
#include "ManualExamples.h"

#include "temp_dir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

// One pass from left to right, and what has been decoded is not looked at again: "&amp;lt;"
// becomes "&lt;" and not "<". An entity outside the list stays as written.
std::string decodeEntities(const std::string& text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""}, {"&#39;", "'"},
        {"&apos;", "'"}, {"&#9;", "\t"}, {"&amp;", "&"}};
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        const auto entity =
            std::find_if(std::begin(entities), std::end(entities),
                         [&](const auto& e) { return text.compare(i, strlen(e.first), e.first) == 0; });
        if (entity == std::end(entities))
            out += text[i++];
        else
        {
            out += entity->second;
            i += strlen(entity->first);
        }
    }
    return out;
}

std::vector<std::string> textsBetween(const std::string& text, const std::string& open,
                                      const std::string& close)
{
    std::vector<std::string> texts;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at))
    {
        at += open.size();
        const size_t end = text.find(close, at);
        // An opening without a closing ends the search, and the texts found so far are kept.
        if (end == std::string::npos) break;
        texts.push_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return texts;
}

std::string attributeValue(const std::string& tag, const std::string& name)
{
    // The leading blank makes the name match as a whole: asking for "name" does not find
    // data-name="x".
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size();
    return decodeEntities(tag.substr(from, tag.find('"', from) - from));
}

namespace
{
std::map<std::string, std::string> dataAttributes(const std::string& tag)
{
    std::map<std::string, std::string> attributes;
    for (size_t at = tag.find(" data-"); at != std::string::npos; at = tag.find(" data-", at + 1))
    {
        // 6 is the length of " data-", blank included.
        const size_t from = at + 6;
        const std::string name = tag.substr(from, tag.find('=', from) - from);
        attributes[name] = attributeValue(tag, "data-" + name);
    }
    return attributes;
}

std::string withoutCode(std::string cell)
{
    // 13 is the length of both tags, 6 + 7, so the two cannot overlap. "<code>a</code>" has 14
    // characters and leaves the one at position 6, "a".
    if (cell.rfind("<code>", 0) == 0 && cell.size() >= 13 && cell.compare(cell.size() - 7, 7, "</code>") == 0)
        cell = cell.substr(6, cell.size() - 13);
    return decodeEntities(cell);
}
} // namespace

std::vector<MarkedExample> markedExamples(const std::string& dir, const std::string& tag,
                                          const std::string& className)
{
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".html") pages.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting keeps the examples in the same order
    // on each run, which matters to callers that pair two lists by position.
    std::sort(pages.begin(), pages.end());

    // The class has to be the first attribute and the only class; further attributes may follow
    // it.
    const std::string open = "<" + tag + " class=\"" + className + "\"";
    const std::string close = "</" + tag + ">";
    const std::string nextCell = "</td><td>";
    std::vector<MarkedExample> examples;
    for (const std::string& page : pages)
    {
        const std::string html = vtltest::readFile(dir + "/" + page);
        for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at))
        {
            const size_t startEnd = html.find('>', at);
            const size_t end = html.find(close, startEnd);
            if (startEnd == std::string::npos || end == std::string::npos) break;
            MarkedExample example{page, html.substr(startEnd + 1, end - startEnd - 1),
                                  dataAttributes(html.substr(at, startEnd - at)), std::string(),
                                  std::string()};
            // The nearest "<tr>" before the element is its own row only if no "</tr>" lies between
            // them; otherwise the element stands after a closed row and Row stays empty.
            const size_t rowStart = html.rfind("<tr>", at);
            const size_t rowEnd = html.find("</tr>", at);
            const size_t endBefore = html.rfind("</tr>", at);
            if (tag == "code" && rowStart != std::string::npos && rowEnd != std::string::npos &&
                (endBefore == std::string::npos || endBefore < rowStart))
                example.Row = html.substr(rowStart, rowEnd - rowStart);
            // HTML drops a line break directly after <pre>, so the reader does not see it either.
            if (tag == "pre" && !example.Text.empty() && example.Text[0] == '\n') example.Text.erase(0, 1);
            if (tag != "table") example.Text = decodeEntities(example.Text);
            at = end + close.size();
            if (tag == "code" && html.compare(at, nextCell.size(), nextCell) == 0)
            {
                const size_t from = at + nextCell.size();
                example.NextCell = decodeEntities(html.substr(from, html.find("</td>", from) - from));
            }
            examples.push_back(example);
        }
    }
    return examples;
}

std::vector<std::vector<std::string>> tableCells(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& row : textsBetween(table, "<tr>", "</tr>"))
    {
        rows.emplace_back();
        // "<t" finds both <td> and <th>, while closing tags begin with "</" and are passed over.
        // The 4 characters skipped are the whole tag, so cells must be written without attributes.
        for (size_t at = row.find("<t"); at != std::string::npos; at = row.find("<t", at + 1))
        {
            const size_t from = at + 4;
            rows.back().push_back(withoutCode(row.substr(from, row.find("</t", from) - from)));
        }
    }
    return rows;
}
