#pragma once
// The tab's pinned phrases: a phrase keeps its own colour, mode and match
// case for as long as the tab lives, is painted in every row it matches,
// listed in the outline and in the pin button's menu.

#include "PinnedList.h"
#include "TableIndex.h"

#include <QObject>

class QFont;
class QFontMetrics;
class QMenu;
class QWidgetAction;
class ScriptLogicalExpParser;
class TabBase;

class TabPins : public QObject
{
    Q_OBJECT

public:
    explicit TabPins(TabBase& tab);

    // --- The phrases ---
    // In pinning order; each holds one share of its compiled expression.
    PinnedList& Phrases() { return PinnedPhrases; }
    const PinnedList& Phrases() const { return PinnedPhrases; }
    // The first pinned phrase equal to phrase, or null.
    const PinnedStruct* PinnedPhraseOf(const QString& phrase) const;
    // The pinned phrase that the find box's current item equals; -1 for
    // none. While it is set, the conditional highlight leaves its rows to
    // that phrase.
    int Current() const { return CurrentPinned; }
    void SetCurrent(int index) { CurrentPinned = index; }
    // Whether the find box's text is a pinned phrase.
    bool isCurrentFixed() const;

    // --- Pinning and unpinning ---
    // Pins (1), unpins (0) or follows "Pin Phrase" (-1) the find box's text;
    // a pin takes the highlight colour.
    void PinPhrase(int how);
    // Pins the find box's text in rgb, whatever the highlight colour is.
    void PinPhraseInColour(unsigned rgb);
    void DeleteFixedHighlight(int index, bool reopenMenu);
    // "Clear All": every phrase unpinned.
    void ClearPinned();
    // Pins the phrases that the preferences keep.
    void RestorePinnedPhrases();
    // "Change Color..." of the highlight: the colour of the next pin.
    void ChooseHighlightColour();

    // The pin that the outline's pass is to confirm: recorded in the history
    // when its phrase did not give up there, else taken back and the reason
    // told (false); gaveUpAt is the row in view the pass found it giving up
    // on (None: not known).
    bool SettlePendingPin(ViewIndex gaveUpAt);

    // --- The find box's colours and the pin button's menu ---
    // Also checks "Pin Phrase" exactly when the find box's text is pinned.
    void PinnedPhrasesListCheck();
    // Checks "Pin Phrase" exactly when the find box's text is pinned, on
    // every change of that text, so that a click on Pin always pins an
    // unpinned text and unpins a pinned one.
    void FollowFindText();
    QMenu* CreateHighlightMenu();

private slots:
    // The pin menu's buttons, which carry their phrase's index in their
    // object name.
    void onDeleteFixedHighlight();
    void ActivateFixedHighlight();

private:
    // A pin made, not yet recorded.
    struct PendingPin
    {
        bool Active = false;
        QString Text;
        int Mode = 0;
        bool MatchCase = false;
        unsigned Colour = 0;
        const ScriptLogicalExpParser* Expr = nullptr;
    };
    // Steps 1 to 6 of pinning the find box's text; false when nothing was
    // pinned. deferRecord leaves the "Pin" entry to SettlePendingPin.
    bool PinOne(bool deferRecord, unsigned rgb);
    void PinOrUnpin(int how, unsigned rgb);
    void RecordPin(const PendingPin& pin);
    // A new pin menu on the pin button, the old one released.
    void AfterPinsChanged();
    QWidgetAction* PinMenuRow(QMenu* menu, int i, const QFont& font, const QFontMetrics& metrics);

    TabBase& Tab;
    PinnedList PinnedPhrases;
    int CurrentPinned = -1;
    PendingPin Pending;
};
