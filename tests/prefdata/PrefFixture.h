#pragma once
// The fixture of the settings-store tests: a home, a temporary directory and
// a program directory of their own under one temporary root, the user's
// messages and the trace warnings recorded, and every setting back at its
// default afterwards.

#include "PrefData.h"
#include "ScriptedShell.h"
#include "conprint.h"
#include "ptq.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

class WarningSink : public Halvo::ConpSink
{
public:
    QStringList Lines;
    void Output(const char* text) override { Lines << QString::fromUtf8(text); }
    void OutCritical(const char* text) override { Lines << QString::fromUtf8(text); }
    bool Holds(const QString& part) const
    {
        for (const QString& line : Lines)
        {
            if (line.contains(part)) return true;
        }
        return false;
    }
};

// An INI text in memory, read and written as the models do it with files.
class ByteIo : public Halvo::TextIo
{
public:
    QByteArray Text;

    explicit ByteIo(const QByteArray& text = QByteArray()) : Text(text) {}
    char* ReadLine() override
    {
        if (Pos >= Text.size()) return nullptr;
        int end = Text.indexOf('\n', Pos);
        if (end < 0) end = Text.size();
        Line = Text.mid(Pos, end - Pos);
        Pos = end + 1;
        return Line.data();
    }
    void Write(char c) override { Text += c; }
    void Write(const char* data, size_t length) override { Text.append(data, static_cast<int>(length)); }

protected:
    void WriteV(const char* format, va_list args) override __attribute__((format(printf, 2, 0)))
    {
        char buffer[1100];
        vsnprintf(buffer, sizeof buffer, format, args);
        Text += buffer;
    }

private:
    int Pos = 0;
    QByteArray Line;
};

inline void parseIni(Halvo::IniParser& ini, const QByteArray& text)
{
    ByteIo in(text);
    ini.Construct(in);
}

inline QByteArray iniText(Halvo::IniParser& ini, bool compact)
{
    ByteIo out;
    ini.Flush(out, compact, false);
    return out.Text;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readData(const char* name)
{
    return readFile(QString(VANTREL_TEST_DATA) + "/" + name);
}

class PrefTest : public ::testing::Test
{
protected:
    QTemporaryDir Root;
    QString Home; // the user's home
    QString App;  // the program's directory
    QString Tmp;  // the system's temporary directory
    ScriptedShell Messages;
    WarningSink Warnings;

    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        Home = Root.path() + "/home";
        App = Root.path() + "/app";
        Tmp = Root.path() + "/tmp";
        for (const QString& dir : {Home, App, Tmp})
            ASSERT_TRUE(QDir().mkpath(dir));
        qputenv("HOME", QFile::encodeName(Home));
        qputenv("TMPDIR", QFile::encodeName(Tmp));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home + "/.config"));
        PrefGlobal::SetProgramDirectory(App);
        Halvo::conpSetSink(&Warnings);
        SavedCurrent = QDir::currentPath();
    }

    void TearDown() override
    {
        PrefGlobal::Reset();
        PrefGlobal::SetRenameFunction(nullptr);
        Halvo::conpSetSink(nullptr);
        QDir::setCurrent(SavedCurrent);
        // Load may have opened the program's trace file in this directory.
        if (Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE]) Halvo::PTQ::Init(nullptr);
    }

    QString AppIni() const { return App + "/Vantrel.ini"; }
    QString HomeIni() const { return Home + "/Vantrel/Vantrel.ini"; }

    // A settings file in the program's directory, loaded.
    void LoadWith(const QByteArray& content)
    {
        ASSERT_TRUE(writeFile(AppIni(), content));
        PrefGlobal::Load();
    }

    // The file with the texts that vary from run to run replaced by names.
    QString Masked(const QByteArray& content) const
    {
        QString text = QString::fromUtf8(content);
        text.replace(App, "<APP>").replace(Home, "<HOME>").replace(Tmp, "<TMP>");
        text.replace(QRegularExpression("^NextUpgradeCheck=\\S+$", QRegularExpression::MultilineOption),
                     "NextUpgradeCheck=<START>");
        for (const char* group : PrefGlobal::FontGroupNames)
            text.replace(QRegularExpression(QString("^%1=.*$").arg(QRegularExpression::escape(group)),
                                            QRegularExpression::MultilineOption),
                         QString("%1=<FONT>").arg(group));
        return text;
    }

private:
    QString SavedCurrent;
};
