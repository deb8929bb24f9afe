# Sourced by the install scripts: install_missing PACKAGE... installs, with apt-get, those of
# the Debian packages that are not installed yet (through sudo when not root), and nothing
# when all are there. Its messages and apt's output go to stderr, so a script whose stdout
# is its answer (web-deps.sh prints the prefix) can use it too.
install_missing() {
  local p missing=() sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
}
