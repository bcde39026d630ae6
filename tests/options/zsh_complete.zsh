# Prints the matches zsh's completion system offers at the end of a command
# line, one a line:
#   zsh -f zsh_complete.zsh FPATH_DIR 'ansiloader --disp'
# A zsh in a pseudo-terminal loads compinit with FPATH_DIR first, gets the
# line and a Tab; compadd is wrapped to print what it adds, and a NUL line
# before and after the completion marks what to print.
zmodload zsh/zpty
fpath_dir=$1 command_line=$2
zpty z zsh -f -i
zpty -w z "PROMPT=''; fpath=($fpath_dir \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z 'null-line() { print -n -- $'"'"'\0\n'"'"' }; compprefuncs=(null-line); comppostfuncs=(null-line exit)'
zpty -w z 'compadd() { local -a hits; builtin compadd -A hits "$@"; builtin compadd "$@"; local h; for h in $hits; do print -r -- "$h"; done }'
zpty -w z 'bindkey "^I" complete-word'
zpty -w z "$command_line"$'\t'
integer marks=0
while zpty -r z line; do
  if [[ $line == *$'\0'* ]]; then
    (( marks++ )) && break
    continue
  fi
  line=${line%$'\n'}
  (( marks )) && print -r -- ${line%$'\r'}
done
zpty -d z
(( marks == 2 ))
