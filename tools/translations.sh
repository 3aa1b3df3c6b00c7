#!/usr/bin/env bash
# The program's translations: one file per language, translations/qrlg_<lang>.ts,
# kept by lupdate from the product's sources and forms (the folders named in
# cmake/Layers.cmake, and forms/; not tests/, bench/ or tools/). The build
# compiles each into bin/qrlg_<lang>.qm.
#
#   tools/translations.sh update
#       Runs lupdate into every qrlg_<lang>.ts: a new text comes in unfinished,
#       a moved one gets its new place. Locations are relative to the file and
#       nothing depends on the time or the folder, so on a clean clone it
#       changes nothing. Also the build target quorlog_translations_update.
#   tools/translations.sh check
#       Runs lupdate into copies and fails when a Polish text would be left
#       unfinished, when a translated text of any language is no longer found
#       in the sources (vanished), when update would change a file (a text's
#       places included), or when another .ts file lies under translations/.
#       Writes nothing in the tree. The test tst_translations.
#   tools/translations.sh fold FILE...
#       Takes the translations of other .ts files (translations/parts/x_pl.ts,
#       written beside a change made while the single file was being
#       rebuilt) into qrlg_<lang>.ts, <lang> read from the end of FILE's name:
#       a text both hold takes FILE's translation, an empty one in FILE changes
#       nothing. Removes each FILE (and translations/parts/ once empty), then
#       updates. Run check afterwards: a folded text the sources do not hold
#       shows there as vanished.
#   tools/translations.sh prune
#       Updates and drops the vanished texts, once their code is gone.
#
# lupdate sees only literal texts. A text the code translates through a
# variable (a table of texts, a helper taking const char *) is marked where it
# is written, with QT_TRANSLATE_NOOP in the context it is asked in; unmarked,
# its translation shows as vanished in check.
#
# The tools: $LUPDATE and $LCONVERT, else Qt 5's (Debian's qttools5-dev-tools).
# The tree: $QUORLOG_SOURCE_DIR, else the folder above this script.
set -euo pipefail

root=${QUORLOG_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
qtbins=/usr/lib/qt5/bin
[ -x "$qtbins/lupdate" ] || qtbins=$(qmake -query QT_INSTALL_BINS 2>/dev/null || true)
lupdate=${LUPDATE:-$qtbins/lupdate}
lconvert=${LCONVERT:-$qtbins/lconvert}

die() {
    echo "translations.sh: $*" >&2
    exit 2
}

[ -f "$root/cmake/Layers.cmake" ] || die "no cmake/Layers.cmake under $root"
# The product's folders, in the order the layers file names them.
read -r -a folders <<<"$(sed -n -E 's/^set\(QUORLOG_(BOTTOM|DATA|SHELL)_DIRS ([^)]*)\).*/\2/p' \
    "$root/cmake/Layers.cmake" | tr '\n' ' ')"
((${#folders[@]})) || die "cmake/Layers.cmake names no folders"
folders+=(forms)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ts_files() {
    local f
    for f in "$root"/translations/qrlg_*.ts; do
        [ -f "$f" ] && printf '%s\n' "$f"
    done
}

# lupdate over the product into the given .ts files; extra options first.
run_lupdate() {
    local options=()
    while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do
        options+=("$1")
        shift
    done
    (cd "$root" && "$lupdate" -silent "${options[@]}" -locations relative -extensions cpp,h,ui \
        -source-language en -I . "${folders[@]}" -ts "$@")
}

update() {
    local files
    mapfile -t files < <(ts_files)
    ((${#files[@]})) || die "no translations/qrlg_<lang>.ts"
    run_lupdate "$@" "${files[@]}"
}

# Lists the messages of a .ts file as lupdate writes it that check refuses;
# returns 1 if any.
refused() { # file, unfinished refused too (yes/no)
    awk -v unfinished="$2" '
        function text(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
            gsub(/&amp;/, "\\&", s)
            return s
        }
        /<name>/ { context = $0; sub(/^.*<name>/, "", context); sub(/<\/name>.*$/, "", context) }
        /<source>/ { source = $0; sub(/^.*<source>/, "", source); reading = 1 }
        reading && !/<source>/ { source = source "\\n" $0 }
        reading && /<\/source>/ { sub(/<\/source>.*$/, "", source); reading = 0 }
        /<translation[ >]/ {
            kind = match($0, /type="[a-z]+"/) ? substr($0, RSTART + 6, RLENGTH - 7) : ""
            if (kind == "vanished" || kind == "obsolete" || (kind == "unfinished" && unfinished == "yes")) {
                printf "  %s %s: \"%s\"\n", kind, text(context), text(source)
                bad++
            }
        }
        END { exit bad > 0 }
    ' "$1"
}

check() {
    local status=0 texts=0 f copy
    while IFS= read -r f; do
        case ${f#"$root"/} in
            translations/qrlg_*.ts) ;;
            *)
                echo "${f#"$root"/}: fold it into the file of its language (tools/translations.sh fold)" >&2
                status=1
                ;;
        esac
    done < <(find "$root/translations" -name '*.ts' | LC_ALL=C sort)
    local copies=()
    mkdir "$tmp/translations"
    while IFS= read -r f; do
        cp "$f" "$tmp/translations/"
        copies+=("$tmp/translations/$(basename "$f")")
    done < <(ts_files)
    [ -f "$tmp/translations/qrlg_pl.ts" ] || die "no translations/qrlg_pl.ts"
    run_lupdate "${copies[@]}" >/dev/null
    # The copies name the sources from where they lie; named from the tree's
    # translations/ instead, each must equal its file, or update would change it.
    local from
    from=$(realpath --relative-to="$tmp/translations" "$(cd "$root" && pwd -P)")
    for copy in "${copies[@]}"; do
        local name
        name=$(basename "$copy")
        sed "s|filename=\"$from/|filename=\"../|" "$copy" >"$tmp/updated"
        if ! cmp -s "$tmp/updated" "$root/translations/$name"; then
            echo "translations/$name is not what update makes of the sources (texts or their places):" >&2
            diff -u "$root/translations/$name" "$tmp/updated" | sed -n '3,23p' >&2 || true
            echo "Run tools/translations.sh update and keep what it changes." >&2
            status=1
        fi
        if ! refused "$copy" "$([ "$name" = qrlg_pl.ts ] && echo yes || echo no)" >"$tmp/list"; then
            echo "translations/$name after lupdate over the sources:" >&2
            cat "$tmp/list" >&2
            texts=1
        fi
    done
    if ((texts)); then
        cat >&2 <<'EOF'
An unfinished text needs its translation (Qt Linguist, or the file itself, then
mark it finished). A vanished one is no longer found in the sources: if the code
still asks it through a variable, mark the literal with QT_TRANSLATE_NOOP; if it
is gone, tools/translations.sh prune.
EOF
    fi
    ((status || texts)) && return 1
    echo "translations: every Polish text finished, none vanished"
}

fold() {
    (($#)) || die "fold: name the .ts files to fold"
    local f lang target
    for f in "$@"; do
        [ -f "$f" ] || die "fold: no file $f"
        lang=${f##*_}
        lang=${lang%.ts}
        target=$root/translations/qrlg_$lang.ts
        [ -f "$target" ] || die "fold: $f names the language '$lang', which has no $target"
        "$lconvert" -i "$f" -no-untranslated -o "$tmp/extra.ts"
        "$lconvert" -i "$target" "$tmp/extra.ts" -o "$tmp/folded.ts"
        cp "$tmp/folded.ts" "$target"
        rm "$f"
    done
    [ ! -d "$root/translations/parts" ] || rmdir --ignore-fail-on-non-empty "$root/translations/parts"
    update
}

case ${1:-} in
    update) update ;;
    check) check ;;
    fold)
        shift
        fold "$@"
        ;;
    prune) update -no-obsolete ;;
    *)
        echo "usage: $0 update|check|fold FILE...|prune" >&2
        exit 2
        ;;
esac
