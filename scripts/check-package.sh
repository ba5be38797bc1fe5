#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it the way an office would meet it:
# the files it holds, its fields, lintian, the desktop entry and the AppStream data, and the
# programs run from the unpacked package (not from the build folder) on the worked example.
#
#   scripts/check-package.sh [build-folder]      (default: build, already built)
#
# The test package.DebianPackage runs it after the build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
case_dir=$PWD/tests/fixtures/report-case
failures=0
fail() {
  echo "check-package: FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/qvoj-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The example's clients in a copy: qvoj-report records what it writes in the data location's
# activity log, which must not land in the source tree.
data_dir=$work/case-data
mkdir "$data_dir"
cp "$case_dir/data/DATA401.QVJ" "$data_dir/"

# The package, made afresh.
rm -f "$build"/qvoj_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  exit 1
}
debs=("$build"/qvoj_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "check-package: no single qvoj_*.deb in $build" >&2; exit 1; }
deb=${debs[0]}
echo "check-package: $deb"

# What the package holds.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(
  /usr/bin/qvoj /usr/bin/qvoj-report /usr/libexec/qvoj/qvoj-report-pdf
  /usr/share/qvoj/QVOJ.mdb /usr/share/qvoj/QVOJB.TXT /usr/share/qvoj/QVORPT2.TXT
  /usr/share/qvoj/INVAL.TXT /usr/share/qvoj/FOOTER.TXT
  /usr/share/qvoj/QVOVA.TXT /usr/share/qvoj/QVOAL.TXT /usr/share/qvoj/QVOCL.TXT
  /usr/share/qvoj/QVODG.TXT /usr/share/qvoj/QVOVI.TXT /usr/share/qvoj/QVOSC.TXT
  /usr/share/applications/org.quovara.qvoj.desktop
  /usr/share/icons/hicolor/scalable/apps/org.quovara.qvoj.svg
  /usr/share/metainfo/org.quovara.qvoj.metainfo.xml
  /usr/share/man/man1/qvoj.1.gz /usr/share/man/man1/qvoj-report.1.gz
  /usr/share/doc/qvoj/copyright /usr/share/doc/qvoj/changelog.Debian.gz
)
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/contents" || fail "the package does not hold $f"
done
# The spoken texts, where this build made them, go with the package.
for language_dir in "$build"/bin/QVOJTest/sound/*/; do
  [ -d "$language_dir" ] || continue
  language=$(basename "$language_dir")
  built=$(find "$language_dir" -name '*.wav' | wc -l)
  packed=$(grep -c "^/usr/share/qvoj/QVOJTest/sound/$language/.*\.wav$" "$work/contents" || true)
  [ "$built" -eq "$packed" ] || fail "$language: $built spoken texts built, $packed in the package"
done
if grep -q -e '\.part$' -e 'qvoj-mkbank' -e '_tests$' -e 'qvoj\.ini$' -e 'REPORT\.PRN$' "$work/contents"; then
  fail "the package holds build leftovers: $(grep -e '\.part$' -e 'qvoj-mkbank' -e '_tests$' -e 'qvoj\.ini$' -e 'REPORT\.PRN$' "$work/contents" | tr '\n' ' ')"
fi

# Its fields: dependencies from the shared libraries, plus the ones no library names.
depends=$(dpkg-deb --field "$deb" Depends)
echo "check-package: Depends: $depends"
echo "check-package: Recommends: $(dpkg-deb --field "$deb" Recommends)"
for p in libc6 libstdc++6 libqt6widgets6 fonts-liberation libcups2; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p"
done

# Lintian: no errors. Warnings and notes are listed for the record.
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1 || fail "lintian reports errors"
sed 's/^/check-package: lintian: /' "$work/lintian"

# Unpacked into a folder of its own, the package runs from there.
root=$work/root
dpkg-deb -x "$deb" "$root"
export XDG_DATA_HOME=$work/user-data
desktop-file-validate "$root/usr/share/applications/org.quovara.qvoj.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quovara.qvoj.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream" >&2; fail "appstreamcli validate"; }

version=$(sed -n '1s/^qvoj (\([^-]*\)-.*/\1/p' packaging/changelog)
for tool in qvoj qvoj-report; do
  out=$("$root/usr/bin/$tool" --version) || fail "$tool --version exits with an error"
  [ "$out" = "$tool $version" ] || fail "$tool --version says \"$out\", not \"$tool $version\""
done

# The worked example's reports, byte for byte but for the two footer lines, which are this
# program's own (the expected files hold placeholders there).
drop_lines() { awk -v lines=" $1" 'index(lines, " " FNR " ") == 0' "$2"; }
for client in 1 2 3 4 5 6; do
  expected_report=$case_dir/expected/REPORT_$client.PRN
  "$root/usr/bin/qvoj-report" --program-dir "$case_dir/program" --data "$data_dir" \
    --client "$client" --output - >"$work/report" || { fail "client $client: qvoj-report failed"; continue; }
  mask=$(grep -n -F '[footer line' "$expected_report" | cut -d: -f1 | tr '\n' ' ')
  cmp -s <(drop_lines "$mask" "$expected_report") <(drop_lines "$mask" "$work/report") || fail "client $client: the report differs from $expected_report"
done

# The printed pages as a PDF, made by the helper the package installs beside qvoj-report's
# own folder; and a text run that loads no Qt library at all.
"$root/usr/bin/qvoj-report" --program-dir "$case_dir/program" --data "$data_dir" --client 1 \
  --pdf "$work/report.pdf" || fail "qvoj-report --pdf failed"
head -c 5 "$work/report.pdf" 2>/dev/null | cmp -s - <(printf '%%PDF-') || fail "qvoj-report --pdf wrote no PDF"
if objdump -p "$root/usr/bin/qvoj-report" | grep -q 'NEEDED.*Qt'; then
  fail "qvoj-report links Qt: $(objdump -p "$root/usr/bin/qvoj-report" | grep NEEDED | tr -s ' ' | tr '\n' ' ')"
fi

# With its own tables, as installed: the scores as a spreadsheet, and REPORT.PRN written to the
# user's data folder, never into the unpacked tree.
"$root/usr/bin/qvoj-report" --data "$data_dir" --all --csv >"$work/scores.csv" ||
  fail "qvoj-report --csv with the package's own tables failed"
[ "$(wc -l <"$work/scores.csv")" -eq 7 ] || fail "the spreadsheet holds $(wc -l <"$work/scores.csv") lines, not a header and 6 clients"
head -c 10 "$work/scores.csv" | cmp -s - <(printf '\xef\xbb\xbfClient,') || fail "the spreadsheet does not start with its header"
"$root/usr/bin/qvoj-report" --data "$data_dir" --client 1 || fail "qvoj-report to REPORT.PRN failed"
[ -s "$XDG_DATA_HOME/qvoj/REPORT.PRN" ] || fail "REPORT.PRN is not in the user's data folder"
[ ! -e "$root/usr/share/qvoj/REPORT.PRN" ] || fail "REPORT.PRN was written into the installed tree"

# cmake --install into any folder gives a tree that runs from there, just as the package does.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$work/prefix/bin/qvoj-report" --data "$data_dir" --client 2 --output "$work/prefix-report" ||
  fail "qvoj-report installed with cmake --install cannot report from its own tables"

if [ "$failures" -gt 0 ]; then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: all checks passed"
