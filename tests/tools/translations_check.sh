#!/usr/bin/env bash
# tools/translations.sh on a small made-up tree: check passes on a complete
# file (a finished translation equal to its source included) and fails on an
# unfinished text, a vanished one, a place update would change and a stray
# .ts; update leaves a clean clone as it is; fold takes a stray file in; prune
# drops what the code lost.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
run() { # mode [args...]: the script on the tree, its output in $work/out
    QUORLOG_SOURCE_DIR=$tree "$script" "$@" >"$work/out" 2>&1
}
expect_pass() { # what, mode...
    local what=$1
    shift
    run "$@" || { fail "$what: '$*' failed"; cat "$work/out" >&2; }
}
expect_refusal() { # what, text the report must name, mode...
    local what=$1 text=$2
    shift 2
    if run "$@"; then
        fail "$what: '$*' passed"
    elif ! grep -qF -- "$text" "$work/out"; then
        fail "$what: the report does not name '$text'"
        cat "$work/out" >&2
    fi
}
translation_of() { # source: its Polish translation line in the tree's file
    grep -A1 -F "<source>$1</source>" "$tree/translations/qrlg_pl.ts" | sed -n 2p | sed 's/^ *//'
}

mkdir -p "$tree"/{cmake,common,database,app,forms,tests,translations}
cat >"$tree/cmake/Layers.cmake" <<'EOF'
set(QUORLOG_BOTTOM_DIRS common)
set(QUORLOG_DATA_DIRS database)
set(QUORLOG_SHELL_DIRS app)
EOF
cat >"$tree/common/Page.h" <<'EOF'
#include <QObject>
class Page : public QObject
{
    Q_OBJECT
public:
    QString title() const;
};
EOF
cat >"$tree/common/Page.cpp" <<'EOF'
#include "common/Page.h"
QString Page::title() const
{
    return tr("Open") + QCoreApplication::translate("Page", "dd.MM");
}
EOF
cat >"$tree/database/Later.cpp" <<'EOF'
#include <QCoreApplication>
const char *const kLater = QT_TRANSLATE_NOOP("Later", "Asked through a variable");
EOF
cat >"$tree/app/Window.cpp" <<'EOF'
#include <QCoreApplication>
QString quitText() { return QCoreApplication::translate("Window", "Quit"); }
EOF
cat >"$tree/forms/Page.ui" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Page</class>
 <widget class="QWidget" name="Page">
  <widget class="QLabel" name="label"><property name="text"><string>Close</string></property></widget>
 </widget>
</ui>
EOF
cat >"$tree/tests/tst_page.cpp" <<'EOF'
#include <QObject>
QString testText() { return QObject::tr("Only a test asks this"); }
EOF
# Hand-written, without locations, as the files once were.
cat >"$tree/translations/qrlg_pl.ts" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL" sourcelanguage="en">
<context>
    <name>Page</name>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>dd.MM</source>
        <translation>dd.MM</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
</context>
<context>
    <name>Later</name>
    <message>
        <source>Asked through a variable</source>
        <translation>Pytany przez zmienną</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Quit</source>
        <translation>Zakończ</translation>
    </message>
</context>
</TS>
EOF
cat >"$tree/translations/qrlg_en.ts" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
</TS>
EOF

# The first update gives every text its place; the complete file passes.
expect_pass "first update" update
grep -q 'filename="../common/Page.cpp"' "$tree/translations/qrlg_pl.ts" || fail "update wrote no relative location"
grep -q 'filename="../forms/Page.ui"' "$tree/translations/qrlg_pl.ts" || fail "update did not read the forms"
grep -q "Only a test asks this" "$tree/translations/qrlg_pl.ts" && fail "update took a text of tests/"
grep -q "$tree\|$work" "$tree"/translations/*.ts && fail "update wrote an absolute path"
grep -c '<source>' "$tree/translations/qrlg_en.ts" | grep -qx 5 || fail "the English file does not hold the 5 texts"
expect_pass "complete file" check
grep -q 'every Polish text finished' "$work/out" || fail "check did not say it passed"

# A clean clone in another folder: update changes nothing.
cp -a "$tree" "$work/clone"
QUORLOG_SOURCE_DIR=$work/clone "$script" update >/dev/null 2>&1 || fail "update on the clone failed"
diff -r "$tree/translations" "$work/clone/translations" >/dev/null || fail "update on a clean clone changed the files"
expect_pass "second update" update
diff -r "$tree/translations" "$work/clone/translations" >/dev/null || fail "a second update changed the files"

# A text whose place moved (a line added above it) fails the check until
# update has written its new place, in either file.
sed -i '1i // moved down' "$tree/common/Page.cpp"
expect_refusal "moved text" "translations/qrlg_pl.ts is not what update makes" check
grep -qF "translations/qrlg_en.ts is not what update makes" "$work/out" || fail "check did not name the English file"
expect_pass "update after the move" update
expect_pass "after the move" check
cp -a "$tree" "$work/complete"

# A new text without its Polish fails; check writes nothing in the tree.
sed -i 's/tr("Open")/tr("Open") + tr("Save as")/' "$tree/common/Page.cpp"
expect_refusal "new text" 'unfinished Page: "Save as"' check
diff -r "$tree/translations" "$work/complete/translations" >/dev/null || fail "check wrote into the tree"

# The same text brought in through a stray file: check refuses the file, fold
# takes it in (its translation wins, an empty one changes nothing) and
# removes it.
mkdir -p "$tree/translations/parts"
cat >"$tree/translations/parts/save_pl.ts" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Page</name>
    <message>
        <source>Save as</source>
        <translation>Zapisz jako</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz plik</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
EOF
expect_refusal "stray file" "translations/parts/save_pl.ts" check
(cd "$tree" && QUORLOG_SOURCE_DIR=$tree "$script" fold translations/parts/save_pl.ts >"$work/out" 2>&1) \
    || { fail "fold failed"; cat "$work/out" >&2; }
[ -e "$tree/translations/parts" ] && fail "fold left translations/parts"
[ "$(translation_of 'Save as')" = "<translation>Zapisz jako</translation>" ] || fail "fold lost the new translation"
[ "$(translation_of 'Open')" = "<translation>Otwórz plik</translation>" ] || fail "fold kept the older translation"
[ "$(translation_of 'Close')" = "<translation>Zamknij</translation>" ] || fail "an empty folded translation replaced one"
expect_pass "after fold" check

# A text the code asks through a variable, no longer marked: vanished. Marked
# again it passes; gone from the code, prune drops it.
sed -i 's/QT_TRANSLATE_NOOP("Later", "Asked through a variable")/"Asked through a variable"/' "$tree/database/Later.cpp"
expect_refusal "unmarked text" 'vanished Later: "Asked through a variable"' check
rm "$tree/database/Later.cpp"
expect_pass "prune" prune
grep -q "Asked through a variable" "$tree/translations/qrlg_pl.ts" && fail "prune kept the vanished text"
expect_pass "after prune" check

if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "PASS"
