#!/bin/sh
# Starts a private print server for the printing tests: its own configuration, socket, spool
# and logs under FOLDER, never the system's, with one queue, "qvoj-capture", made the default.
# The queue's backend writes every job it is given to FOLDER/capture/job-<id> (its title to
# job-<id>.title), so a test can read the exact bytes a print sent.
#
#   cups-start.sh FOLDER      then CUPS_SERVER=FOLDER/cups.sock reaches it
#
# cups-stop.sh FOLDER stops it again.
set -eu

root=${1:?usage: cups-start.sh FOLDER}
mkdir -p "$root"
root=$(cd "$root" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
sock=$root/cups.sock
queue=qvoj-capture

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd" ] || { echo "cups-start: cupsd is not installed (scripts/install-deps.sh)" >&2; exit 1; }

# A server left over from an interrupted run of these tests.
sh "$here/cups-stop.sh" "$root"

rm -rf "$root/conf" "$root/spool" "$root/cache" "$root/state" "$root/bin" "$root/capture" "$root/log"
mkdir -p "$root/conf" "$root/spool/tmp" "$root/cache" "$root/state" "$root/bin/backend" \
         "$root/capture" "$root/log"

# The server's own programs are the system's, but for the backends: only the capture one.
for d in cgi-bin daemon driver filter monitor notifier; do
    [ -e "/usr/lib/cups/$d" ] && ln -s "/usr/lib/cups/$d" "$root/bin/$d"
done
cat > "$root/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:FOLDER - writes the job to FOLDER/job-<id>, whole files only.
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Job capture for tests"'
    exit 0
fi
dir=${DEVICE_URI#capture:}
tmp="$dir/.job-$1.part"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$tmp" || exit 1
printf '%s' "$3" > "$dir/job-$1.title"
mv "$tmp" "$dir/job-$1"
BACKEND
# Run as root only when no one else may change it; at 0755 it would run as lp and could not
# write the capture folder.
chmod 0700 "$root/bin/backend/capture"
# Filters run as lp: every folder on the way must be passable by others.
chmod 0755 "$root" "$root/bin" "$root/bin/backend" "$root/capture"
p=$root
while [ "$p" != "/" ]; do
    p=$(dirname "$p")
    chmod o+x "$p" 2>/dev/null || true
done

cat > "$root/conf/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$root/conf/cups-files.conf" <<CONF
ServerRoot $root/conf
ServerBin $root/bin
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
Printcap $root/state/printcap
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
FileDevice No
CONF

"$cupsd" -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" \
    </dev/null >>"$root/log/cupsd.out" 2>&1 &
echo $! > "$root/cupsd.pid"

export CUPS_SERVER=$sock
tries=0
until [ -S "$sock" ] && lpstat -r >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$(cat "$root/cupsd.pid")" 2>/dev/null; then
        echo "cups-start: the print server did not start; see $root/log" >&2
        cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null >&2 || true
        exit 1
    fi
    sleep 0.1
done

lpadmin -p "$queue" -v "capture:$root/capture" -E
lpadmin -d "$queue"
echo "cups-start: $queue ready at $sock"
