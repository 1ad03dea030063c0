# Writes a menu entry at install time: the template with @BIN_DIR@ as a
# quoted argument of Exec, escaped as desktop entries require (inside the
# quotes a backslash before ", `, $ and \; % doubled; then every backslash
# doubled again, as the value is a string), and with the mode 0644 whatever
# the template's mode is. Expects TEMPLATE and ENTRY (the installed path,
# without DESTDIR) and BIN_DIR.
set(quoted "${BIN_DIR}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(BIN_DIR "${quoted}")
configure_file("${TEMPLATE}" "$ENV{DESTDIR}${ENTRY}" @ONLY NO_SOURCE_PERMISSIONS)
message(STATUS "Installing: $ENV{DESTDIR}${ENTRY}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ENTRY}")
