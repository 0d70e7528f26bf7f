#pragma once
// The editor's widgets hold QString, the formats the file's bytes: bytes are
// shown as UTF-8 (Latin-1 when they are not), and a text the user left as
// it was goes back as the very bytes it came from.

#include <QString>

#include <string>

QString ShownText(const std::string& bytes);
// The bytes to store for shown: old when it still shows as shown, else UTF-8.
std::string StoredText(const std::string& old, const QString& shown);
