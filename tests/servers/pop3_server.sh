#!/bin/sh
# A loopback dovecot POP3 server for the tests, in its own folder.
# Usage: pop3_server.sh <folder> <user> <password>
# Prints its port on the first line of stdout, then runs dovecot until
# terminated.
set -eu
# The real path: a colon in it (as wine's dosdevices/c: has) would split
# dovecot's settings and its passwd lines.
folder=$(realpath -m "$1") user=$2 password=$3
mkdir -p "$folder/mail"
# Dovecot keeps its sockets in base_dir, and a socket's path holds about 100
# bytes at most: a short folder of its own, removed when the server ends.
run=$(mktemp -d /tmp/qv-pop.XXXXXX)
trap 'rm -rf "$run"' EXIT
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
# Dovecot never serves mail as root: as root, the mailbox belongs to nobody.
uid=$(id -u) gid=$(id -g)
if [ "$uid" -eq 0 ]; then uid=65534 gid=65534; fi
chmod 777 "$folder/mail"
printf '%s:{PLAIN}%s:%s:%s::%s/mail/%%u\n' "$user" "$password" "$uid" "$gid" "$folder" >"$folder/passwd"
cat >"$folder/dovecot.conf" <<CONF
protocols = pop3
listen = 127.0.0.1
base_dir = $run
state_dir = $run
log_path = $folder/dovecot.log
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
mail_location = maildir:$folder/mail/%u
default_login_user = dovenull
default_internal_user = dovecot
passdb {
  driver = passwd-file
  args = $folder/passwd
}
userdb {
  driver = passwd-file
  args = $folder/passwd
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $port
  }
}
service anvil {
  chroot =
}
service imap-login {
  chroot =
}
service pop3-login {
  chroot =
}
CONF
chmod 755 "$folder" "$run"
echo "$port"
/usr/sbin/dovecot -F -c "$folder/dovecot.conf" &
dovecot=$!
trap 'kill -TERM "$dovecot" 2>/dev/null; wait "$dovecot"; exit 0' TERM INT
wait "$dovecot"
