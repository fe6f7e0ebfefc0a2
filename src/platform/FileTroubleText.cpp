/*
 * Joins the three texts with newlines, adding none at the end.
 */
#include "platform/FileTroubleText.h"

std::string FileTroubleText(const std::string& trouble, const std::string& path, const std::string& reason)
{
    return trouble + "\n" + path + "\n" + reason;
}
