#!/usr/bin/env bash
# A private CUPS scheduler with one PDF print queue, for the printing tests.
# It listens only on a unix socket inside DIR and keeps all its state there;
# the machine's own CUPS configuration and service are not touched.
#
#   private-cups.sh start DIR [PID]     start cupsd and add the queue "gearmesh-pdf";
#                                       once process PID (default: the caller) has
#                                       ended, cupsd stops and DIR goes by itself
#   private-cups.sh default DIR on|off  make the queue the default destination, or
#                                       leave the server without a default
#   private-cups.sh queue DIR accept|reject|enable|disable
#                                       let the queue take new jobs or refuse them
#                                       (cupsaccept, cupsreject); start or stop
#                                       printing its jobs (cupsenable, cupsdisable)
#   private-cups.sh stop DIR            stop cupsd and remove DIR
#
# Clients reach the server with CUPS_SERVER=DIR/cups.sock (and
# CUPS_SERVERROOT=DIR/client so no system client.conf or lpoptions applies).
# Every PDF the queue prints lands in DIR/out. As root the queue prints through
# the cups-pdf backend; cupsd then runs in a mount namespace of its own where
# /etc/cups/cups-pdf.conf is DIR/cups-pdf.conf, so the backend writes to
# DIR/out and the machine's cups-pdf (and its ~/PDF) is never used. Without
# root, where cupsd cannot run that backend, or where no mount namespace can
# be made, the queue writes its PDF to DIR/out/job.pdf through the file device.
set -euo pipefail

QUEUE=gearmesh-pdf
CUPS_PDF_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
CUPS_PDF_BACKEND=/usr/lib/cups/backend/cups-pdf
# The backend reads its settings from this path only.
CUPS_PDF_CONF=/etc/cups/cups-pdf.conf
GENERIC_PDF_PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
PACKAGES="cups cups-client printer-driver-cups-pdf poppler-utils"

die()
{
    echo "private-cups: $*" >&2
    exit 1
}

usage()
{
    echo "usage: $0 start DIR [PID] | stop DIR | default DIR on|off" \
        "| queue DIR accept|reject|enable|disable" >&2
    exit 64
}

[ $# -ge 2 ] || usage
cmd=$1
dir=$2

export CUPS_SERVER="$dir/cups.sock"
export CUPS_SERVERROOT="$dir/client"
# cupsd and lpadmin live in sbin, which a user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"

need()
{
    command -v "$1" >/dev/null 2>&1 || die "$1 is missing; install the packages: $PACKAGES"
}

is_root() { [ "$(id -u)" -eq 0 ]; }

# The queue prints through cups-pdf when cupsd was started with its private
# settings for the backend (see start).
uses_cups_pdf() { [ -f "$dir/cups-pdf.conf" ]; }

add_queue()
{
    if uses_cups_pdf; then
        # pdftocairo turns the submitted PDF into PostScript with its text
        # still readable, so the PDF that comes out can be read back.
        lpadmin -p "$QUEUE" -E -v cups-pdf:/ -P "$CUPS_PDF_PPD" -o pdftops-renderer-default=pdftocairo
    else
        lpadmin -p "$QUEUE" -E -v "file://$dir/out/job.pdf" -P "$GENERIC_PDF_PPD"
    fi
}

stop_cupsd()
{
    [ -e "$dir/cupsd.pid" ] || return 0
    local pid i
    pid=$(cat "$dir/cupsd.pid")
    if kill "$pid" 2>/dev/null; then
        for i in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/cupsd.pid"
}

# Only a directory this script laid out is removed.
remove_dir()
{
    if [ -f "$dir/cups-files.conf" ] && [ -d "$dir/spool" ]; then
        rm -rf "$dir"
    fi
}

start()
{
    local owner=${1:-$PPID}
    need cupsd
    need lpadmin
    need lpstat
    if is_root; then
        [ -x "$CUPS_PDF_BACKEND" ] && [ -f "$CUPS_PDF_PPD" ] && [ -f "$CUPS_PDF_CONF" ] ||
            die "the cups-pdf backend is missing; install the packages: $PACKAGES"
    fi
    stop_cupsd
    mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,run/certs,log,client,out}
    rm -f "$dir/cups-pdf.conf"
    if is_root && can_hide_cups_pdf_conf; then
        write_cups_pdf_conf
    else
        [ -f "$GENERIC_PDF_PPD" ] || die "the generic PDF driver is missing; install the package cups-filters"
    fi
    # cupsd runs filters as an unprivileged user that must reach its spool.
    chmod 0755 "$dir" "$dir/out"
    : >"$dir/client/client.conf"

    local user group
    if is_root; then
        user=lp
        group=lp
    else
        user=$(id -un)
        group=$(id -gn)
    fi

    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/run
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
User $user
Group $group
SystemGroup $(id -gn)
Sandboxing Relaxed
EOF
    cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
IdleExitTimeout 0
MaxLogSize 0
# One line per job in log/page_log, naming the job the way it was submitted.
PageLogFormat "job=%j pages=%P name=[%{job-name}]"
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

    # Its output goes to a file, so a caller that reads this script's output
    # to the end is not held up by the daemon. unshare and sh exec into
    # cupsd, so $! is the daemon's own process.
    if uses_cups_pdf; then
        unshare --mount --propagation private sh -c \
            'mount --bind "$1" "$2" && exec cupsd -f -c "$3" -s "$4"' sh \
            "$dir/cups-pdf.conf" "$CUPS_PDF_CONF" "$dir/cupsd.conf" "$dir/cups-files.conf" \
            </dev/null >"$dir/log/cupsd.out" 2>&1 &
    else
        cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
    fi
    local pid=$!
    echo "$pid" >"$dir/cupsd.pid"

    # Should the owner end without "stop" (a test that crashed), the server
    # and its directory go all the same.
    if [ "$owner" != 0 ]; then
        (
            while kill -0 "$owner" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do
                sleep 1
            done
            if [ "$(cat "$dir/cupsd.pid" 2>/dev/null)" = "$pid" ]; then
                stop_cupsd
                remove_dir
            fi
        ) </dev/null >/dev/null 2>&1 &
    fi

    local i
    for i in $(seq 100); do
        if [ -S "$dir/cups.sock" ] && lpstat -r >/dev/null 2>&1; then
            add_queue
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop_cupsd
    die "cupsd did not start"
}

# Whether this process may give cupsd a view of /etc/cups/cups-pdf.conf of
# its own: a private mount namespace with a bind mount in it.
can_hide_cups_pdf_conf()
{
    command -v unshare >/dev/null 2>&1 &&
        unshare --mount --propagation private sh -c 'mount --bind "$1" "$1"' sh "$CUPS_PDF_CONF" \
            </dev/null >/dev/null 2>&1
}

# The backend's settings: its PDFs, spool and log all inside DIR.
write_cups_pdf_conf()
{
    mkdir -p "$dir/cups-pdf/spool" "$dir/cups-pdf/anonymous"
    cat >"$dir/cups-pdf.conf" <<EOF
Out $dir/out
AnonDirName $dir/cups-pdf/anonymous
Spool $dir/cups-pdf/spool
Log $dir/log
Grp lp
GSTmp $dir/spool/tmp
EOF
}

set_default()
{
    case "${1:-}" in
    on) lpadmin -d "$QUEUE" ;;
    off)
        # CUPS cannot clear the default destination; deleting the default
        # queue does, and the queue is then added back as a plain one.
        if lpstat -d 2>/dev/null | grep -q ": $QUEUE\$"; then
            lpadmin -x "$QUEUE"
            add_queue
        fi
        ;;
    *) usage ;;
    esac
}

set_queue()
{
    case "${1:-}" in
    accept) cupsaccept "$QUEUE" ;;
    reject) cupsreject "$QUEUE" ;;
    enable) cupsenable "$QUEUE" ;;
    disable) cupsdisable "$QUEUE" ;;
    *) usage ;;
    esac
}

case "$cmd" in
start) start "${3:-}" ;;
default) set_default "${3:-}" ;;
queue) set_queue "${3:-}" ;;
stop)
    stop_cupsd
    remove_dir
    ;;
*) usage ;;
esac
