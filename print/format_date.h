#pragma once

// Today's date, in the order and with the separator of WIN.INI's [intl] section.
void formatDate(char* out);
