#pragma once
#include <QWidget>

#include <functional>
#include <memory>

class AllRowsRead;
class MyAbstractTableModel;

namespace Ui {
class TableViewPage;
}

// The table view page: the session's table model in a table view, with
// group by date, adjust to width and load all data. The model belongs to
// Framework; the page reads it whenever it acts.
class TableViewPage : public QWidget
{
    Q_OBJECT
public:
    explicit TableViewPage(QWidget *parent = nullptr);
    ~TableViewPage() override;

    // Recolours the button icons with the theme's icon colour.
    void updateIcons();

private slots:
    void on_groupButton_clicked();
    void on_adjustToWidth_clicked();
    void on_loadAllData_clicked();

private:
    void updateColumnsVisibility();
    void updateButtonsText();
    void resizeColumnsToContentsOnce();
    // A read of the model's (Load all, a change of grouping) on the pool
    // behind a window with Cancel; then, unless the session went meanwhile
    // or it was cancelled (which the console tells with cancelledText),
    // take() hands the read's rows to the model. True when the model shows
    // them. Cancelled or failed, the table stays as it was.
    bool readOnWorker(MyAbstractTableModel *model, const std::shared_ptr<AllRowsRead> &read,
                      const QString &cancelledText, const std::function<void()> &take);
    QWidget *taskParent();

    Ui::TableViewPage *ui;
    bool groupState = false;
    bool fitToWidth = false;
};
