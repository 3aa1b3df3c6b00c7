#pragma once
#include "tables/MyAbstractSqlModel.h"
#include "tables/OrderedArchiveRows.h"

#include <memory>

// Table of the ZelC, ZelD and ZelDX analyser archives, read through their
// DataConnected view: flat, or grouped by time with a column per parameter
// (GroupedRowReader's rule; a value found by its parameter's id where the
// view is the program's own; another program's view tells only a name and
// unit, and has a column for each pair it gives); the analysers' own flag
// rules and a millisecond time format.
//
// Its rows are in time order, those of one time as the view gives them, the
// flat ones each once (as DISTINCT shows them). They are read in that order
// without a sort: over the tables the view joins, through their time index,
// where the view is the program's own; else from the rows the open put in
// that order (OrderedArchiveRows). A model given neither reads the view
// sorted by its time text, which takes a sort of every row before the first.
class ZelCTableModel : public MyAbstractSqlModel
{
    Q_OBJECT
public:
    // Flags the analysers write.
    static constexpr int FlagInvalid = 1;
    static constexpr int FlagNotReady = 128;
    static constexpr int FlagInvalidOther = 256;

    explicit ZelCTableModel(QSqlDatabase db, QObject *parent = nullptr);
    // Its rows those ordered (their scratch database), its parameters and
    // export pages db's.
    ZelCTableModel(QSqlDatabase db, std::shared_ptr<const OrderedArchiveRows> ordered, QObject *parent = nullptr);
    // A model of db's parameters and export pages alone, as the import reads
    // them: it shows no rows and reads none (the first screen of an archive
    // without a time index would sort every row first).
    struct PagesOnly
    {
    };
    ZelCTableModel(QSqlDatabase db, PagesOnly, QObject *parent = nullptr);
    ~ZelCTableModel() override;

    MyAbstractTableModel *clone() const override;
    bool isFlagValid(int flag) const override;
    QString getFlagText(int flag) const override;
    QString getDateTimeFormat() const override;
    void updateQuery() override;

    bool flagNotReady(int flag) const;

    // Whether the rows of db's view are read in time order through an index
    // (the view is the program's own, and Data has an index led by
    // dateTime): then nothing need be put in order beforehand.
    static bool readsInTimeOrder(const QSqlDatabase &db);

protected:
    GroupedCount groupedCount() override;
    NarrowListing groupedListing() override;
    NarrowListing flatListing() override;
    QStringList groupedColumns() const override;
    QVariantList groupedKeys() const override;
    GroupedRowReader::Stamp groupedStamp() const override;
    // The table shows every parameter of the archive, as it did when its
    // values were found by name: a look for a share of them would only add a
    // count of the parameters to each read, on the window's thread too.
    bool groupedWalks() const override { return false; }
    GroupedRowReader::FlagRule validFlagRule() const override;
    CountStatement rowCountStatement(const QString &text, const QVariantList &values) const override;
    bool capsLoadAll() const override { return false; }
    void reportQueryTime(qint64 ms) override;

private:
    // Where the rows are read.
    enum class Rows {
        View,    // the view sorted by its text (no other way known)
        Tables,  // the tables the program's own view joins, by the stored time
        Ordered, // the rows the open put in order
    };
    using ViewParameters = OrderedArchiveRows::ViewParameters;
    // A copy of original that reads what it reads: its rows, and the pairs
    // of another program's view gathered for it (never gathered again, on
    // whatever thread the copy is made).
    explicit ZelCTableModel(const ZelCTableModel *original);
    void init();
    // Whether grouping has a column to show.
    bool hasGroupedColumns() const;

    Rows m_rows = Rows::View;
    // Whether the grouped values name their parameter by its id (else by
    // its name and unit, all another program's view tells).
    bool m_parameterIds = false;
    std::shared_ptr<const OrderedArchiveRows> m_ordered;
    // Another program's view: the (name, unit) pairs it gives, as gathered
    // (shared with the copies), and the grouped columns they make, in order.
    std::shared_ptr<const ViewParameters> m_viewParameters;
    ViewParameters m_viewColumns;
};
