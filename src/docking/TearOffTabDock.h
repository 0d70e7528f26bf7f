#pragma once
// A tab of the program (a document or a system panel) and the two widgets that
// carry it: every tab dock is one tab of a TearOffTabWidget, which fills a
// TearOffDockWidget in the dock area of an inner main window.

#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>

#include <cstdint>

class TearOffDockWidget;
class TearOffSecondary;
class TearOffTabBar;
class TearOffTabWidget;

class TearOffTabDock : public QMainWindow
{
    Q_OBJECT

public:
    explicit TearOffTabDock(QWidget* parent = nullptr);
    ~TearOffTabDock() override;

    // Guarded: the tab widget may be deleted while this dock is hidden.
    QPointer<TearOffTabWidget> TabWidget;
    int Kind = 0; // bit 0 set: system panel
    QPointer<QWidget> HiddenWindow;
    int OpenErrorMode = 0;
    uint64_t Key = 0;
    QByteArray Name;

    virtual void TabContextMenu(QPoint pos);
    virtual bool IsDocumentChanged();
    virtual bool ComparePrefs();
    virtual bool CheckBeforCloseAsk();
    virtual void CallBeforeClose();
    // Saves the document when the user answered Yes to "Close confirmation";
    // false when it was not saved (cancelled, failed): the close stops there.
    virtual bool SaveData();
    virtual void NotSaveData();
    virtual void SetTabDockFocus();
    virtual void ChangeActive(bool active);
    // What the saved window layout records of a document: its file path
    // (empty for a document never saved), its graph role (0 table, 1 graph,
    // 2 table with its graph open) and the name of the import format its
    // file was read with (empty for a native file or a new document).
    virtual QString DocumentPath() const;
    virtual int GraphRole() const;
    virtual QByteArray ImportFormat() const;

    void ShowOrHide(bool show, bool markOnly);
    TearOffSecondary* CheckIfWinNeedClose();
    QMainWindow* GetTearOffWindow(int* isSecondary);

    bool IsSystemPanel() const { return (Kind & 1) != 0; }
    // True while this dock is a tab of its tab widget.
    bool IsPlaced() const;
    TearOffDockWidget* DockWidget() const;

    QSize sizeHint() const override;

signals:
    void CallShowOrHide(bool mode);

private:
    void Show(bool markOnly);
    void Hide(bool markOnly);
};

class TearOffTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit TearOffTabWidget(QWidget* parent = nullptr);
    ~TearOffTabWidget() override;

    QPointer<TearOffDockWidget> DockWidget;
    TearOffTabBar* TabBar;

    void AddTearOffTab(TearOffTabDock* dock, QString text);
    // A document's title as a tab's label: "&" is shown, not taken as the
    // mark of a shortcut (file names hold it).
    static QString TabLabel(QString title) { return title.replace('&', QLatin1String("&&")); }
    TearOffTabDock* DockAt(int index) const;
    TearOffTabDock* CurrentTabDock() const;

public slots:
    void TabWidgetChanged(int index);
    void TabBarClicked(int index);

private:
    void ActivateTab(int index, const char* what);
};

class TearOffDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    TearOffDockWidget(TearOffTabDock* dock, QMainWindow* innerWindow, QMainWindow* outerWindow);
    ~TearOffDockWidget() override;

    QPointer<QMainWindow> InnerWindow;
    QPointer<QMainWindow> OuterWindow;
    TearOffTabWidget* TabWidget;
};
