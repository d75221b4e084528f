#!/usr/bin/env bash
# Checks the includes of src/ against the layout (see the README's Layout
# section) and lists every fault:
# - includes of the project's own headers are written from src/;
# - a lower area never includes a higher one: common < link, releasenotes
#   < torvik/* < helvan, qelaudio, ostrel < app (the torvik areas may use
#   one another, as may helvan, qelaudio and ostrel);
# - logic code (outside forms/ folders and the program's main routine in
#   app/program/) includes no forms header and no Qt Widgets or Qt Gui
#   header, and declares no Qt Widgets or Qt Gui class: pictures, fonts,
#   actions and the like belong to the windows.
# Whether a logic library links Qt Widgets or Qt Gui is checked by CMake
# when the build is configured (cmake/QuarnelLayers.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

qt_headers=""
for candidate in "$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)" \
    /usr/include/x86_64-linux-gnu/qt6 /usr/include/aarch64-linux-gnu/qt6 /usr/include/qt6; do
    if [ -n "$candidate" ] && [ -d "$candidate/QtWidgets" ] && [ -d "$candidate/QtGui" ]; then
        qt_headers=$candidate
        break
    fi
done
if [ -z "$qt_headers" ]; then
    echo "check-layers: Qt Widgets and Qt Gui headers not found" >&2
    exit 2
fi

# Class names with a header of their own in Qt Widgets (QWidget, QDialog, ...)
# and in Qt Gui (QIcon, QFont, QAction, ...), then every source file of src/.
{
    find "$qt_headers/QtWidgets" -maxdepth 1 -type f -name 'Q*' ! -name '*.h' -printf 'WIDGET %f\n'
    find "$qt_headers/QtGui" -maxdepth 1 -type f -name 'Q*' ! -name '*.h' -printf 'GUI %f\n'
    find src -type f \( -name '*.h' -o -name '*.cpp' \) -printf 'FILE %P\n' | sort
} | awk '
function area(path,   p) {
    split(path, p, "/")
    return p[1] == "torvik" ? p[1] "/" p[2] : p[1]
}
function rank(a) {
    if (a == "common") return 0
    if (a == "link" || a == "releasenotes") return 1
    if (a ~ /^torvik\//) return 2
    if (a == "helvan" || a == "qelaudio" || a == "ostrel") return 3
    if (a == "app") return 4
    return 9
}
function mayInclude(a, b,   ra, rb) {
    if (a == b) return 1
    ra = rank(a); rb = rank(b)
    return rb < ra || (ra == rb && (ra == 2 || ra == 3))
}
function fault(where, text) {
    print where ": " text > "/dev/stderr"
    faults++
}
$1 == "WIDGET" { widget[$2] = 1; next }
$1 == "GUI" { gui[$2] = 1; next }
$1 == "FILE" { files[++count] = $2; exists[$2] = 1; next }
END {
    for (i = 1; i <= count; i++)
        check(files[i])
    if (faults > 0) {
        print "check-layers: " faults " include(s) against the layout" > "/dev/stderr"
        exit 1
    }
    print "check-layers: the includes follow the layout"
}
function check(rel,   file, a, logic, n, line, inc, b, name) {
    file = "src/" rel
    a = area(rel)
    logic = !(rel ~ /\/forms\// || rel ~ /^app\/program\//)
    n = 0
    while ((getline line < file) > 0) {
        n++
        if (match(line, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) {
            inc = line; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
            if (inc ~ /\.moc$/) continue
            if (inc !~ /\// || !(inc in exists)) {
                fault(file ":" n, "\"" inc "\" is not written from src/")
                continue
            }
            b = area(inc)
            if (!mayInclude(a, b)) fault(file ":" n, a " includes the higher area " b " (" inc ")")
            if (logic && inc ~ /\/forms\//) fault(file ":" n, "logic code includes the forms header " inc)
        } else if (logic && match(line, /^[ \t]*#[ \t]*include[ \t]*<[^>]+>/)) {
            inc = line; sub(/^[^<]*</, "", inc); sub(/>.*$/, "", inc)
            name = inc; sub(/\.h$/, "", name)
            if (inc ~ /^QtWidgets(\/|$)/ || (name in widget))
                fault(file ":" n, "logic code includes the Qt Widgets header <" inc ">")
            else if (inc ~ /^QtGui(\/|$)/ || (name in gui))
                fault(file ":" n, "logic code includes the Qt Gui header <" inc ">")
        } else if (logic && match(line, /^[ \t]*class[ \t]+Q[A-Za-z]+[ \t]*;/)) {
            name = line; sub(/^[ \t]*class[ \t]+/, "", name); sub(/[ \t]*;.*$/, "", name)
            if (name in widget) fault(file ":" n, "logic code declares the Qt Widgets class " name)
            else if (name in gui) fault(file ":" n, "logic code declares the Qt Gui class " name)
        }
    }
    close(file)
}'
