/*
 * Decides whether the session's database needs index building, and builds it if so. The function
 * returns Ready at once in three cases: opening must not write the database, the look-up of
 * missing indexes fails, or nothing is missing. Otherwise indexBuild::run builds each missing
 * index in turn. It reports every step to a lambda that makes the open's progress window a counted
 * phase, and it watches the framework's cancel flag. A failed build only warns; only a cancel
 * returns Cancelled.
 */
#include "app/DatabaseIndexes.h"

#include "app/Framework.h"
#include "common/ProgressDialog.h"
#include "database/ApplicationDatabaseFile.h"
#include "database/IndexBuild.h"

#include <QPointer>

DatabaseIndexes prepareDatabaseIndexes(Framework &framework, ProgressDialog *progress, const QString &path)
{
    QString leftOut;
    // When writes are skipped, any text the check puts in leftOut goes to the console at level 2;
    // an empty text says nothing.
    if (appdb::skipsOpeningWrites(framework.dataDatabase.name(), &leftOut)) {
        if (!leftOut.isEmpty())
            emit framework.consoleMessage(leftOut, 2);
        return DatabaseIndexes::Ready;
    }
    QSqlDatabase db = framework.dataDatabase.database();
    QString error;
    const QList<DatabaseStructure::Index> missing = indexBuild::missing(db, &error);
    // A failed look-up shows only in a non-empty error, not in the list, and the open then goes on
    // as if no index were missing.
    if (!error.isEmpty()) {
        emit framework.consoleMessage(error, 2);
        return DatabaseIndexes::Ready;
    }
    if (missing.isEmpty())
        return DatabaseIndexes::Ready;

    const int total = missing.size();
    emit framework.consoleMessage(Framework::tr("Preparing the database %1: building the indexes it lacks. This is "
                                                "done once and may take a while for a large database.")
                                      .arg(path),
                                  0);
    const QPointer<ProgressDialog> dialog(progress);
    // One step per index, each its own phase of the open's window.
    const auto step = [dialog, total](int index) {
        // For three missing indexes, step(0) shows "(1 of 3)" with a range of 3 and the bar at 0,
        // and step(2) shows "(3 of 3)" with the bar at 2.
        ProgressDialog::postPhase(dialog,
                                  Framework::tr("Building the database indexes (%1 of %2)...")
                                      .arg(index + 1)
                                      .arg(total),
                                  total);
        ProgressDialog::postUpdate(dialog, index);
    };
    // The framework's cancelFlag, cleared when the open started, is the flag that lets a cancel of
    // the open reach the build.
    const indexBuild::Outcome outcome = indexBuild::run(db, missing, &framework.cancelFlag, step, &error);
    // Back to the open's own busy window for the rest of it.
    ProgressDialog::postPhase(dialog, QString(), 0);

    switch (outcome) {
    case indexBuild::Outcome::Built:
        break;
    case indexBuild::Outcome::Cancelled:
        emit framework.consoleMessage(Framework::tr("Opening the database was canceled while its indexes were being "
                                                    "built; the file %1 is left as it was.")
                                          .arg(path),
                                      2);
        return DatabaseIndexes::Cancelled;
    case indexBuild::Outcome::Failed:
        // The indexes change no result: the database opens without them.
        emit framework.consoleMessage(Framework::tr("The indexes of the database %1 could not be built: %2. It opens "
                                                    "without them; look-ups in it may be slow.")
                                          .arg(path, error),
                                      2);
        break;
    }
    return DatabaseIndexes::Ready;
}
