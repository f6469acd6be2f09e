# editor tests
