#pragma once
// "Choose clear": asks whether the outline's Clear removes the selected
// ranges, the selected bookmarks or both.

#include <QDialog>

class QCheckBox;
class TabBase;

class ClearOutlineDialog : public QDialog
{
    Q_OBJECT

public:
    // What "Clear" removes: 0 the selected ranges, 1 the selected bookmarks,
    // 2 ask with this dialog.
    static int OutlineClearMode;

    ClearOutlineDialog(TabBase* tab, QWidget* parent);

    QCheckBox* Selection = nullptr;
    QCheckBox* Bookmark = nullptr;

public slots:
    void OkPressed();

private:
    TabBase* Tab;
};
