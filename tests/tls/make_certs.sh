#!/usr/bin/env bash
# Generates the certificates of the TLS tests into DIR (created; keys are
# owner-only), with the openssl command. Nothing here is committed: the tests
# run this at start-up.
#
#   ca.pem                the test CA (ca.key signs)
#   server.pem/.key       for 127.0.0.1 and localhost, signed by the CA
#   expired.pem/.key      the same names, validity ended in 2020
#   future.pem/.key       the same names, valid only from 2099
#   wronghost.pem/.key    signed by the CA, for other.example and 10.9.9.9 only
#   unknown.pem/.key      for 127.0.0.1 and localhost, signed by another CA
#   client.pem/.key       a client certificate signed by the CA
#   other-ca.pem          the other CA (for tests that trust it instead)
#
# Usage: make_certs.sh DIR
set -euo pipefail
dir=${1:?usage: make_certs.sh DIR}
mkdir -p "$dir"
cd "$dir"
umask 077

key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1.key" 2>/dev/null; }

# A CA: self-signed, for signing only.
make_ca() {  # name subject
  key "$1"
  openssl req -new -x509 -key "$1.key" -out "$1.pem" -days 3650 -subj "$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
}

# `openssl ca` is the one command of OpenSSL 3.0 that sets arbitrary
# validity dates (for the expired and not-yet-valid certificates).
make_cert() {  # name subject ca san usage startdate enddate
  local name=$1 subject=$2 ca=$3 san=$4 usage=$5 start=$6 end=$7
  key "$name"
  openssl req -new -key "$name.key" -out "$name.csr" -subj "$subject"
  mkdir -p "db-$ca"
  : > "db-$ca/index.txt"
  [ -f "db-$ca/serial" ] || openssl rand -hex 8 > "db-$ca/serial"
  cat > "$name.cnf" <<CNF
[ca]
default_ca = test_ca
[test_ca]
database = db-$ca/index.txt
serial = db-$ca/serial
new_certs_dir = db-$ca
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
x509_extensions = ext
[any]
commonName = supplied
organizationName = optional
[ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = $usage
subjectAltName = $san
CNF
  openssl ca -batch -notext -config "$name.cnf" -cert "$ca.pem" -keyfile "$ca.key" \
    -in "$name.csr" -out "$name.pem" -startdate "$start" -enddate "$end" 2>/dev/null
  rm -f "$name.csr" "$name.cnf"
}

now=$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)
later=$(date -u -d '+1 year' +%Y%m%d%H%M%SZ)
local_names="IP:127.0.0.1,DNS:localhost"

make_ca ca "/O=sm_stub tests/CN=Test CA"
make_ca other-ca "/O=somebody else/CN=Unknown CA"
make_cert server "/O=sm_stub tests/CN=test server" ca "$local_names" serverAuth "$now" "$later"
make_cert expired "/O=sm_stub tests/CN=expired server" ca "$local_names" serverAuth \
  20200101000000Z 20200201000000Z
make_cert future "/O=sm_stub tests/CN=future server" ca "$local_names" serverAuth \
  20990101000000Z 20991231000000Z
make_cert wronghost "/O=sm_stub tests/CN=other.example" ca "DNS:other.example,IP:10.9.9.9" \
  serverAuth "$now" "$later"
make_cert unknown "/O=somebody else/CN=unknown server" other-ca "$local_names" serverAuth \
  "$now" "$later"
make_cert client "/O=sm_stub tests/CN=test client" ca "DNS:client.example" clientAuth \
  "$now" "$later"
rm -rf db-ca db-other-ca
chmod 600 ./*.key
chmod 644 ./*.pem
