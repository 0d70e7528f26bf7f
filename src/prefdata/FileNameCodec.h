#pragma once
// File names as the system has them. Under a UTF-8 locale the toolkit turns
// every byte of a name that is not UTF-8 (a Latin-1 name from an older
// system) into U+FFFD, so such a file could be neither listed, opened nor
// saved. The program's locale codec is therefore UTF-8 that keeps such a
// byte as a character of its own (U+F0000 plus the byte, in a private-use
// plane) and gives the byte back when the name is encoded: QFile's
// encodeName and decodeName, the command line, directory listings and the
// file dialog then carry every name byte for byte.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace FileNameCodec
{
// Makes the locale codec keep names byte for byte when the locale's own
// codec is UTF-8 (a single-byte locale keeps every byte already). Every
// program's main calls it first, the viewer's before the application
// object, whose command line it decodes, and each tool's before it decodes
// a name, so that the viewer and the tools name the same files. True when
// installed (or already in place).
bool Install();

// A name's bytes for the user's eyes: a byte kept by the codec is shown as
// the Latin-1 character it stands for, as the engine shows a text that is
// not UTF-8.
QString Displayed(const QString& name);

// The local file a URL names, byte for byte: a dragged file's URL carries
// its name percent-encoded, and the toolkit's own decoding takes every
// byte that is not UTF-8 as U+FFFD. Empty for a URL that is no local file.
QString LocalFile(const QUrl& url);
} // namespace FileNameCodec
