# Drives a program on an 80 x 25 terminal of its own: tmux, with a server on
# a socket in the directory given, so that no other tmux is touched. Every
# wait is bounded. For bash scripts: source it.

# screen_start DIR COMMAND: COMMAND in the terminal, as `sh -c` runs it.
screen_start() {
  screen_socket=$1/tmux.sock
  printf 'set -g status off\nset -g default-terminal xterm-256color\n' >"$1/tmux.conf"
  tmux -u -S "$screen_socket" -f "$1/tmux.conf" new-session -d -x 80 -y 25 "$2"
}

# screen_shows TEXT: whether TEXT comes on the screen within 10 s.
screen_shows() {
  local turn
  for turn in $(seq 100); do
    tmux -S "$screen_socket" capture-pane -p 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# screen_keys KEY...: keys as tmux names them (Escape, F1, y).
screen_keys() { tmux -S "$screen_socket" send-keys "$@"; }

# screen_ended: whether the program ends within 10 s, and with it the terminal.
screen_ended() {
  local turn
  for turn in $(seq 100); do
    tmux -S "$screen_socket" has-session 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# What the screen shows now.
screen_text() { tmux -S "$screen_socket" capture-pane -p 2>/dev/null || true; }

screen_stop() { tmux -S "$screen_socket" kill-server 2>/dev/null || true; }
