// The preferences page "Fonts": each font is written the moment it is chosen;
// open views take it with Apply.
#include "PrefPages.h"

#include "PrefData.h"
#include "UserDialogs.h"

#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const char* const SampleText = "ABCDEFGHIKLMNOPQRSTUVWXYZ1234567890absdefghiklmnopqrstuvwxyz";

// The size limit keeps the page layout steady: a large font is cut off at 250 by 14 pixels instead
// of stretching its group.
QLabel* fontLabel(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setMaximumSize(250, 14);
    return label;
}

// Groups 0 ("Table View") and 2 ("System Log") line up columns of text.
bool monospaced(int group)
{
    return group == 0 || group == 2;
}
} // namespace

PrefPageFonts::PrefPageFonts(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < PrefGlobal::FontGroups; ++i)
    {
        const QFont& font = PrefGlobal::Fonts[i];
        // QFontInfo names the family the system really uses, which can differ from the requested
        // one when that is not installed.
        QLabel* description =
            fontLabel(QFontInfo(font).family() + "," + QString::number(font.pointSize()), font);
        QLabel* sample = fontLabel(SampleText, font);
        // Two labels are added per group, description first, so group i owns Labels[2 * i] and
        // Labels[2 * i + 1]; for group 2 these are 4 and 5. ChooseFont relies on this order.
        Labels << description << sample;
        auto* change = new QPushButton("Change font");
        change->setProperty("Index", QString::number(i));
        connect(change, &QPushButton::clicked, this, &PrefPageFonts::ChooseFont);
        auto* grid = new QGridLayout;
        grid->addWidget(description, 3, 0);
        grid->addWidget(change, 3, 1);
        grid->addWidget(sample, 5, 0);
        auto* group = new QGroupBox(PrefGlobal::FontGroupNames[i]);
        group->setLayout(grid);
        layout->addWidget(group);
    }
    layout->addSpacing(12);
    layout->addStretch();
}

// One slot serves all the buttons and learns the group from the sender's "Index" property, so it
// must be reached through a button's signal; in a direct call sender() is null.
void PrefPageFonts::ChooseFont()
{
    const int i = sender()->property("Index").toInt();
    if (i < 0 || i >= PrefGlobal::FontGroups) return;
    bool ok = false;
    const QFont font = UserDialogs::Current().GetFont(
        &ok, PrefGlobal::Fonts[i], this, PrefGlobal::FontGroupNames[i],
        monospaced(i) ? QFontDialog::MonospacedFonts : QFontDialog::ScalableFonts);
    // A cancelled dialog leaves the stored font and both labels as they were.
    if (!ok) return;
    PrefGlobal::Fonts[i] = font;
    Labels[2 * i]->setFont(font);
    Labels[2 * i + 1]->setFont(font);
    Labels[2 * i]->setText(font.family() + "," + QString::number(font.pointSize()));
}
