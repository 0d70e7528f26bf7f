#pragma once
// The examples marked in the manual's pages, as the tests read them: search
// expressions with the rows they find, sample files, formats and their
// records, and scripts with the output the manual shows.

#include <map>
#include <string>
#include <vector>

// The manual's pages, in the source tree.
inline const std::string Pages = HELP_SOURCE_DIR;

struct MarkedExample
{
    std::string Page;                              // file name of the page
    std::string Text;                              // the element's content
    std::map<std::string, std::string> Attributes; // its data-* attributes, without "data-"
    std::string NextCell; // a code example's: the table cell right after its own, decoded
    std::string Row;      // a code example's: its table row as written, empty outside a table
};

// Every element <tag class="className" ...> of the pages of dir, in
// page-name and then document order. The content has its entities decoded
// (a table's stays as written, for tableCells), and a "pre" element's loses
// its first line break.
std::vector<MarkedExample> markedExamples(const std::string& dir, const std::string& tag,
                                          const std::string& className);

// The text with its entities decoded (&lt; &gt; &amp; &quot; &#39; &apos; &#9;).
std::string decodeEntities(const std::string& text);

// Every text between an occurrence of open and the next close after it.
std::vector<std::string> textsBetween(const std::string& text, const std::string& open,
                                      const std::string& close);

// The value of name="..." in the text of a tag, decoded; empty when absent.
std::string attributeValue(const std::string& tag, const std::string& name);

// The cells of each <tr> of a table's content, decoded and without a
// <code> around them; the header row first.
std::vector<std::vector<std::string>> tableCells(const std::string& table);
