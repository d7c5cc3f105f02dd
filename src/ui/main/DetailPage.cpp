/*
 * Stores the tab that a page belongs to and gives showItem an empty default for pages that ignore
 * the item.
 */
#include "main/DetailPage.h"

DetailPage::DetailPage(const DetailTab& tab) : m_tab(tab) {}

void DetailPage::showItem(const QVariantMap&) {}
