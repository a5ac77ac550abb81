#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>

namespace quorvane::timekeep {

// A list cell's editor. It lives only while its list is open: a closed box
// would step through its items on the arrow keys and hand each one on as a
// pick, so once the list closes without a pick the editor goes and the keys
// are the grid's again.
class RulesListEditor : public QComboBox {
    Q_OBJECT

public:
    explicit RulesListEditor(QWidget* parent);

    void markPicked() { picked_ = true; }
    bool picked() const { return picked_; }
    // Moves to the item the text typed so far names: the one equal to it,
    // else the first that begins with it, so "1" then "5" is 15 and "1"
    // alone is 1.
    void typeAhead(const QString& text);

signals:
    // The list closed, or a key that is not the list's came, without a pick.
    void dismissed();
    // Tab (true) or Shift+Tab (false) in the open list: it closes unpicked.
    void tabbed(bool next);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool picked_ = false;
    QString typed_;
    QElapsedTimer typedAt_;
};

// Keys that open a closed list, as Windows' own lists take them.
bool OpensList(const QKeyEvent& event);
// A key that types text into a list's search rather than moving or commanding.
bool TypesText(const QKeyEvent& event);

}  // namespace quorvane::timekeep
