# Sourced by the shell checks: a failed check prints what went wrong and the run goes on, so
# that one run names every fault; finish prints the verdict and exits with it.
status=0
fail() { echo "$1"; status=1; }
finish() {
  if [ "$status" -eq 0 ]; then echo "$1: passed"; else echo "$1: failed"; fi
  exit "$status"
}
