/*
 * Supplies the text that explains how to lay out a content folder, which addresses the server
 * answers and how nginx or Apache can publish the same folder. Nothing is computed: one fixed
 * literal is returned, so its paths, query names and defaults have to be changed by hand when the
 * server changes.
 */
#include "server/static_hosting_help.h"

namespace server {

std::string StaticHostingHelp() {
    // The raw literal keeps quotes and line breaks as typed and ends at the first closing bracket
    // followed directly by a double quote, so the text must not contain that pair. In the Apache
    // rules %1 refers to the last matched condition, which is why the second one puts the language
    // in front of the query: en&language=en&region=us yields en and us.
    return R"(Content folder:
  catalogue/movie_list_<language>_<region>.json   one catalogue per language and region
  thumb/  movie/  archive/                         files the catalogues name by relative path
  .spherecast/registrations.sqlite3                registration reports (default --db; never served)

Addresses (base http://HOST:PORT/, the value of cms_host in host_settings.json):
  GET  /api/movie_list?language=en&region=us   the catalogue file of that pair, byte for byte;
                                               404 when the folder has none
  GET  /<path>                                 any file of the folder, with Range and ETag
  POST /api/register                           registration report, form-encoded
                                               (uid, provider, rid, lang, region, timezone)

Publishing the same folder from a static web server:
  Copy or serve the folder as the document root. Files are plain files, so thumbnails,
  movies and archives work unchanged. A static server ignores the query string, so map the
  catalogue address onto the catalogue files, for example
    nginx:   location = /api/movie_list {
               try_files /catalogue/movie_list_${arg_language}_${arg_region}.json =404; }
    Apache:  RewriteEngine On
             RewriteCond %{QUERY_STRING} (?:^|&)language=([a-z]+)
             RewriteCond %1&%{QUERY_STRING} ^([a-z]+)&(?:.*&)?region=([a-z]+)
             RewriteRule ^/?api/movie_list$ /catalogue/movie_list_%1_%2.json [L]
  or, without any mapping, point movie_list in host_settings.json at one file such as
  "catalogue/movie_list_en_us.json": every language and region then gets that catalogue.
  Registration reports need this server (or any endpoint accepting the form POST).
  Keep dot-folders such as .spherecast/ out of what a static server publishes.
  A complete nginx configuration that answers exactly as this server does (ranges, entity
  tags, the catalogue address, hidden names): server/nginx/spherecast-content.conf in the
  source tree. For several report servers, use --db postgresql://user@host/dbname.
)";
}

}  // namespace server
