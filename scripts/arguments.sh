# shellcheck shell=bash
# Sourced by the scripts: the answer to --help and to an argument a script does not take.
# A script's usage is its opening comment, from its second line to the first line that is not
# a comment, so the text a reader of the file sees is the one --help prints.
script_usage() {
  awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$0"
}

# `script_help "$@"`: --help or -h as the first argument prints the usage and
# ends the script with status 0.
script_help() {
  case "${1:-}" in
  -h | --help)
    script_usage
    exit 0
    ;;
  esac
}

# An argument the script does not take: one line naming it, and status 2.
script_bad_argument() { # argument
  echo "${0##*/}: unknown argument: $1 (--help for the usage)" >&2
  exit 2
}
