#pragma once
// Plugs the catalogue loader and the local movie store into the root's start-up hooks
// (AppServices): the loader's Init, LoadList, language and region changes and download stream,
// and the store's Init and Add. Call once before the root object is built.
namespace Services {

void InstallContentServices();

}  // namespace Services
